// The last-write-block file: its size, and each entry's last block and
// last offsets against the schema and that block's files.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "base/FileIo.h"
#include "check/Reporter.h"
#include "records/Access.h"
#include "records/ValueForms.h"
#include "source/Source.h"

namespace merovin::check {
namespace {

using Header = records::LastWriteBlockHeader;
using Entry = records::LastWriteBlockEntry;

std::string Grouped(std::uint64_t v) { return FormatGroupedNumber(static_cast<std::int64_t>(v)); }

// "name N + record > size" for an offset whose record does not fit the file.
std::string PastEnd(const records::Field& field, std::int32_t offset, std::uint32_t record,
                    std::optional<std::uint64_t> size) {
  // An unknown size or a negative offset gives an empty text, so neither counts as a misfit here.
  // The offset is widened to 64 bits before the sum, which therefore cannot overflow. Offset 100
  // with a 32-byte record in a 120-byte file gives "name 100 + 32 > 120; ", and the trailing "; "
  // lets several such texts be joined.
  if (!size || offset < 0 || static_cast<std::uint64_t>(offset) + record <= *size) return {};
  return std::string(field.name) + " " + Grouped(static_cast<std::uint64_t>(offset)) + " + " + std::to_string(record) +
         " > " + Grouped(*size) + "; ";
}

// Only an unknown block, or one without a link, ends the entry early. A wrong stream is reported
// and the offsets are still checked, against the files of the block that the entry names.
void CheckEntry(Reporter& r, const std::string& path, std::uint64_t at, const std::uint8_t* e,
                const std::unordered_map<std::uint32_t, const BlockLink*>& links) {
  const std::uint32_t id = records::GetU32(e, Entry::LastBlockId);
  const records::StreamKey stream = records::GetStream(e, Entry::StreamId);
  const db::SchemaEntry* block = r.Database().FindBlock(id);
  if (!block) {
    r.Report("lastwrite.unknown-block", path, at, id,
             "uLastBlockId: expected a block of the schema, found " + BlockText(id));
    return;
  }
  if (!(block->stream == stream))
    r.Report("lastwrite.stream-mismatch", path, at, id,
             "uLastBlockId " + BlockText(id) + ": expected a block of stream " +
                 FormatStreamId(stream.guid, stream.index) + ", found one of " +
                 FormatStreamId(block->stream.guid, block->stream.index));
  const auto link = links.find(id);
  if (link == links.end()) return;
  // One comparison serves both the sizes kept in the link and the freshly measured ones, so an
  // offset is judged alike both times.
  auto pastEnd = [&](const std::optional<std::uint64_t>(&sizes)[3]) {
    return PastEnd(Entry::LastBlobIndexOffset, records::GetS32(e, Entry::LastBlobIndexOffset),
                   records::BlobIndexEntry::kSize, sizes[db::BlockFileSlot(kinds::FileKind::BlobIndex)]) +
           PastEnd(Entry::LastBlobDataOffset, records::GetS32(e, Entry::LastBlobDataOffset), records::ChunkNode::kSize,
                   sizes[db::BlockFileSlot(kinds::FileKind::BlobData)]) +
           PastEnd(Entry::LastTimelineOffset, records::GetS32(e, Entry::LastTimelineOffset),
                   records::BlobTimelineEntry::kSize, sizes[db::BlockFileSlot(kinds::FileKind::BlobTimeline)]);
  };
  std::string past = pastEnd(link->second->sizes);
  if (!past.empty()) {
    // The block's files were measured before this file was read; a
    // recorder may have written both since. Measure them again.
    std::optional<std::uint64_t> now[3];
    // A path that is no plain file by now leaves its slot empty, and PastEnd passes over it, so a
    // file that went away adds nothing to the finding.
    for (kinds::FileKind kind : db::kBlockFileKinds) {
      const Tovi::EntryStat stat = source::Stat(r.Database().BlockFilePath(id, kind));
      if (stat.kind == Tovi::EntryKind::File) now[db::BlockFileSlot(kind)] = stat.size;
    }
    past = pastEnd(now);
  }
  // Each misfit ends in "; ", so the last two characters are dropped: "A; B; " becomes "A; B".
  if (!past.empty())
    r.Report("lastwrite.offset-past-end", path, at, id,
             "last offsets: expected records inside block " + BlockText(id) + "'s files, found " +
                 past.substr(0, past.size() - 2));
}

}  // namespace

void CheckLastWriteFile(Reporter& r, const std::vector<BlockLink>& links) {
  const std::string& path = r.Database().Where().lastWriteBlockFile;
  Tovi::FileIo file;
  if (!file.Open(path)) {
    r.Report("lastwrite.file-missing", path, std::nullopt, std::nullopt,
             !source::Stat(path).missing ? "file: expected a readable file, found one that cannot be opened"
                    : "file: expected, not found");
    return;
  }
  const std::uint64_t size = file.Size();
  r.Read(size);
  // Zeroed so that a short read still leaves defined bytes for the count; entries are read only
  // when the header is whole.
  std::array<std::uint8_t, Header::kSize> header{};
  const bool whole = file.Read(header.data(), header.size()) == header.size();
  const std::uint32_t count = records::GetU32(header.data(), Header::StreamCount);
  // Computed in 64 bits, because a large uStreamCount times the entry size can exceed 32.
  const std::uint64_t expected = Header::kSize + std::uint64_t{Entry::kSize} * count;
  if (!whole || size != expected) {
    // The smaller size is where the two part: the file's end when it is short, the first surplus
    // byte when it is long. A wrong size alone does not stop the check.
    r.Report("lastwrite.file-size", path, std::min(size, expected), std::nullopt,
             whole ? "size: uStreamCount " + std::to_string(count) + " says " + Grouped(expected) + " bytes, found " +
                         Grouped(size)
                   : "header: expected " + std::to_string(Header::kSize) + " bytes, found " + Grouped(size));
    if (!whole) return;
  }
  std::unordered_map<std::uint32_t, const BlockLink*> byId;
  for (const BlockLink& link : links) byId.emplace(link.id, &link);
  std::array<std::uint8_t, Entry::kSize> entry{};
  // Reads run on from behind the header without seeking; the computed position only serves the
  // findings. A count larger than the file holds stops at the first incomplete entry.
  for (std::uint32_t i = 0; i < count && !r.Cancelled(); ++i) {
    const std::uint64_t at = Header::kSize + std::uint64_t{Entry::kSize} * i;
    if (file.Read(entry.data(), entry.size()) != entry.size()) break;
    CheckEntry(r, path, at, entry.data(), byId);
  }
}

}  // namespace merovin::check
