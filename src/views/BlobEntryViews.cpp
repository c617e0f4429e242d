#include "views/BlobEntryViews.h"

#include <optional>

#include "base/FileIo.h"
#include "views/BlockHeader.h"

namespace merovin {
namespace {

// Both entries begin with the time span and the overlap id and end with the
// flags; bytes 0..3 and 36..39 are not shown.
using records::BlobIndexEntry;
using records::BlobTimelineEntry;
static_assert(BlobIndexEntry::Flags.offset == BlobTimelineEntry::Flags.offset);

constexpr ColumnSpec kStartTime = FieldColumn(BlobIndexEntry::StartTime, 150, Form::TimeWithValue);
constexpr ColumnSpec kEndTime = FieldColumn(BlobIndexEntry::EndTime, 150, Form::TimeWithValue);
constexpr ColumnSpec kOverlapId = FieldColumn(BlobIndexEntry::OverlapId, 100, Form::GroupedU32);
constexpr ColumnSpec kFlags = FieldColumn(BlobIndexEntry::Flags, 100, Form::Hex32);

constexpr ColumnSpec kIndexColumns[] = {
    kNumberColumn, kOffsetColumn, kStartTime, kEndTime, kOverlapId,
    FieldColumn(BlobIndexEntry::ChunkNodeOffset, 100, Form::GroupedS32),
    FieldColumn(BlobIndexEntry::ChunkNodeCount, 100, Form::GroupedU32),
    kFlags,
};

// A timeline entry holds nRecType where an index entry holds the chunk node
// offset, the offset where the index holds the count.
constexpr ColumnSpec kTimelineColumns[] = {
    kNumberColumn, kOffsetColumn, kStartTime, kEndTime, kOverlapId,
    FieldColumn(BlobTimelineEntry::RecType, 100, Form::Hex32),
    FieldColumn(BlobTimelineEntry::ChunkNodeOffset, 100, Form::GroupedS32),
    kFlags,
};

constexpr ContentsLayout kIndexLayout{kBlobEntrySize, kIndexColumns};
constexpr ContentsLayout kTimelineLayout{kBlobEntrySize, kTimelineColumns};

void ShowBlobEntries(const std::string& path, ViewTarget& out, const ContentsLayout& layout) {
  Tovi::FileIo file;
  const std::optional<BlockHeader> header = OpenBlockFile(path, file, out, layout);
  if (!header) return;
  EntryWalk walk(file, *header);
  out.contents.ReserveRecords(static_cast<std::size_t>(walk.EntriesAtMost()));
  const EntryWalkResult walked = walk.Run([&](std::uint64_t at, const BlobEntry& entry) {
    out.contents.AddRecordRow(entry, at);
    return true;
  });
  out.outcome.KeepWalkEnd(walked.end, walked.position);
}

}  // namespace

const ContentsLayout& BlobIndexLayout() { return kIndexLayout; }
const ContentsLayout& BlobTimelineLayout() { return kTimelineLayout; }

void ShowBlobIndex(const std::string& path, ViewTarget& out) { ShowBlobEntries(path, out, kIndexLayout); }
void ShowBlobTimeline(const std::string& path, ViewTarget& out) { ShowBlobEntries(path, out, kTimelineLayout); }

}  // namespace merovin
