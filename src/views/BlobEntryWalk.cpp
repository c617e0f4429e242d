#include "views/BlobEntryWalk.h"

#include <algorithm>
#include <array>

#include "base/FileIo.h"
#include "views/BlockHeader.h"

namespace merovin {
namespace {

// Rows the walk can make at most, to size the table once: no more entries
// than the file holds behind the start, nor than fit up to nLastNodeOffset.
std::uint64_t RowsAtMost(std::uint64_t start, std::uint64_t fileSize, std::int32_t lastNodeOffset) {
  const std::uint64_t held = fileSize > start ? (fileSize - start) / kBlobEntrySize : 0;
  const std::int64_t span = std::int64_t{lastNodeOffset} - WalkPosition(start);
  if (span < 0) return 0;
  return std::min<std::uint64_t>(held, static_cast<std::uint64_t>(span) / kBlobEntrySize + 1);
}

}  // namespace

void ShowBlobEntries(const std::string& path, ViewTarget& out, const ContentsLayout& layout) {
  AddHeaderColumns(out.header);
  AddContentsColumns(out.contents, layout);

  Tovi::FileIo file;
  if (!file.Open(path)) return;
  const BlockHeader header = ReadBlockHeader(file);
  ShowBlockHeader(out.header, header);

  // A negative nFirstNodeOffset cannot be sought to; the walk then starts
  // where the header read left the file.
  file.SeekFromBegin(header.FirstNodeOffset());
  const std::int32_t last = header.LastNodeOffset();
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

}  // namespace merovin
