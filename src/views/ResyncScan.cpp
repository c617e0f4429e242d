#include "views/ResyncScan.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace merovin {
namespace {

// 77 little-endian: 0x4D, then three zero bytes.
static_assert(kChunkNodeSize < 0x100, "the scan looks for one non-zero byte, then three zero bytes");
// Bytes of a piece kept for the next one, so that a value straddling two
// pieces is still found.
constexpr std::size_t kCarry = 3;

}  // namespace

std::optional<std::size_t> FindSizeFieldIn(const unsigned char* data, std::size_t length, std::uint8_t value) {
  if (length < 4 || value == 0) return std::nullopt;
  const unsigned char* const lastStart = data + length - 4;
  for (const unsigned char* p = data; p <= lastStart;) {
    const void* hit = std::memchr(p, value, static_cast<std::size_t>(lastStart - p) + 1);
    if (!hit) return std::nullopt;
    p = static_cast<const unsigned char*>(hit);
    if (p[1] == 0 && p[2] == 0 && p[3] == 0) return static_cast<std::size_t>(p - data);
    ++p;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> FindNodeSizeField(Tovi::FileIo& file, std::uint64_t from) {
  if (from > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  if (!file.SeekFromBegin(static_cast<std::int64_t>(from))) return std::nullopt;

  std::vector<unsigned char> buffer;
  std::uint64_t base = from;  // file position of buffer[0]
  std::size_t carried = 0;    // bytes at the front kept from the last piece
  std::size_t piece = kFirstScanPiece;
  for (;;) {
    buffer.resize(carried + piece);
    const std::size_t got = file.Read(buffer.data() + carried, piece);
    const std::size_t length = carried + got;
    if (auto at = FindSizeFieldIn(buffer.data(), length, static_cast<std::uint8_t>(kChunkNodeSize))) return base + *at;
    // A read that returns no bytes is the end of the file.
    if (got == 0) return std::nullopt;
    const std::size_t keep = std::min(kCarry, length);
    std::memmove(buffer.data(), buffer.data() + length - keep, keep);
    base += length - keep;
    carried = keep;
    piece = std::min(kLargestScanPiece, static_cast<std::size_t>(base + keep - from));
  }
}

}  // namespace merovin
