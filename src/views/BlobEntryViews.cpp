#include "views/BlobEntryViews.h"

#include <algorithm>
#include <array>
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

// Rows the walk can make at most, to size the table once: no more entries
// than the file holds behind the start, nor than fit up to nLastNodeOffset.
std::uint64_t RowsAtMost(std::uint64_t start, std::uint64_t fileSize, std::int32_t lastNodeOffset) {
  const std::uint64_t held = fileSize > start ? (fileSize - start) / kBlobEntrySize : 0;
  const std::int64_t span = std::int64_t{lastNodeOffset} - WalkPosition(start);
  if (span < 0) return 0;
  return std::min<std::uint64_t>(held, static_cast<std::uint64_t>(span) / kBlobEntrySize + 1);
}

void ShowBlobEntries(const std::string& path, ViewTarget& out, const ContentsLayout& layout) {
  Tovi::FileIo file;
  const std::optional<BlockHeader> header = OpenBlockFile(path, file, out, layout);
  if (!header) return;

  // A negative nFirstNodeOffset cannot be sought to; the walk then starts
  // where the header read left the file.
  file.SeekFromBegin(header->FirstNodeOffset());
  const std::int32_t last = header->LastNodeOffset();
  out.contents.ReserveRecords(static_cast<std::size_t>(RowsAtMost(file.Tell(), file.Size(), last)));

  // Positions are compared with nLastNodeOffset by their low 32 bits, but
  // each row keeps the entry's real position. An entry the file holds only
  // in part gets no row and ends the walk, so the walk never passes the end
  // of the file.
  std::array<std::uint8_t, kBlobEntrySize> entry{};
  for (std::uint64_t at = file.Tell(); WalkPosition(at) <= last; at = file.Tell()) {
    if (file.Read(entry.data(), entry.size()) != entry.size()) break;
    out.contents.AddRecordRow(entry, at);
  }
}

}  // namespace

const ContentsLayout& BlobIndexLayout() { return kIndexLayout; }
const ContentsLayout& BlobTimelineLayout() { return kTimelineLayout; }

void ShowBlobIndex(const std::string& path, ViewTarget& out) { ShowBlobEntries(path, out, kIndexLayout); }
void ShowBlobTimeline(const std::string& path, ViewTarget& out) { ShowBlobEntries(path, out, kTimelineLayout); }

}  // namespace merovin
