/*
 * Checks the forward search for a little-endian 32-bit 77 in a file, which gives the position of
 * the first one at or after a start, or nothing. Small files cover the edges, one large file of
 * zeros covers the reading in pieces, and a mixed file is compared with a plain search in memory.
 * Scan opens the file anew for each search, so no read position carries over.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/FileIo.h"
#include "support/BlockFixtures.h"
#include "support/TempDir.h"
#include "views/ResyncScan.h"

namespace merovin::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<std::uint64_t> Scan(const std::string& path, std::uint64_t from) {
  Tovi::FileIo file;
  // ADD_FAILURE, since the ASSERT macros return without a value and cannot stand in this function.
  if (!file.Open(path)) ADD_FAILURE() << "cannot open " << path;
  return FindNodeSizeField(file, from);
}

// The scan as described: every position in turn.
std::optional<std::uint64_t> ScanByteByByte(const Bytes& bytes, std::uint64_t from) {
  // q + 4 must not wrap, so from has to stay well below the 64-bit limit; the caller stops at the
  // size plus one.
  for (std::uint64_t q = from; q + 4 <= bytes.size(); ++q)
    if (bytes[q] == 77 && bytes[q + 1] == 0 && bytes[q + 2] == 0 && bytes[q + 3] == 0) return q;
  return std::nullopt;
}

TEST(ResyncScan, FindsTheFirstLittleEndian77AtOrAfterTheStart) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint64_t from;
    std::optional<std::uint64_t> found;
  };
  // Bytes 4D 01 00 00 read as 0x14D, which is 333. For the largest start, start + 4 would wrap to
  // 3 and seem to lie inside the four-byte file.
  const Case cases[] = {
      {"at the start", {0x4D, 0, 0, 0}, 0, 0},
      {"one before the start is passed", {0x4D, 0, 0, 0, 0x4D, 0, 0, 0}, 1, 4},
      {"unaligned", {1, 2, 0x4D, 0, 0, 0, 9}, 0, 2},
      {"behind another 0x4D", {0x4D, 0x4D, 0, 0, 0}, 0, 1},
      {"the file's last four bytes", {0, 0, 0x4D, 0, 0, 0}, 0, 2},
      {"only three bytes left", {0, 0x4D, 0, 0}, 0, std::nullopt},
      {"78 is not 77", {0x4E, 0, 0, 0}, 0, std::nullopt},
      {"333 is not 77", {0x4D, 1, 0, 0}, 0, std::nullopt},
      {"big-endian 77 is not 77", {0, 0, 0, 0x4D}, 0, std::nullopt},
      {"empty file", {}, 0, std::nullopt},
      {"start beyond the end", {0x4D, 0, 0, 0}, 9, std::nullopt},
      {"start past the largest position", {0x4D, 0, 0, 0}, ~std::uint64_t{0}, std::nullopt},
      {"all 0x4D", Bytes(5000, 0x4D), 0, std::nullopt},
  };
  TempDir dir;
  for (const Case& c : cases) EXPECT_EQ(Scan(dir.Write("s.bdt", c.bytes), c.from), c.found) << c.name;
}

// The scan reads in growing pieces; a value lying across the boundary of two
// pieces must still be found, wherever the scan started.
TEST(ResyncScan, FindsValuesAcrossPieceBoundaries) {
  std::vector<std::uint64_t> boundaries;
  for (std::uint64_t b = kFirstScanPiece; b <= kLargestScanPiece; b *= 2) boundaries.push_back(b);
  boundaries.push_back(2 * kLargestScanPiece);
  boundaries.push_back(3 * kLargestScanPiece);
  TempDir dir;
  // The last value ends at 3 pieces + 5 + 1 + 4, so 16 spare bytes hold it.
  const std::string path = dir.Write("s.bdt", Bytes(3 * kLargestScanPiece + 16, 0));
  for (std::uint64_t from : {0, 5}) {
    for (std::uint64_t boundary : boundaries) {
      // At -4 the value ends right before the boundary, from -3 to -1 it straddles it, at 0 it
      // begins there.
      for (int shift = -4; shift <= 1; ++shift) {
        const std::uint64_t at = from + boundary + static_cast<std::uint64_t>(shift);
        WriteAt(path, at, {0x4D});
        EXPECT_EQ(Scan(path, from), at) << "from " << from << ", at " << at;
        // Left in place, this value would be found before the next one, which lies further on.
        WriteAt(path, at, {0});
      }
    }
  }
}

TEST(ResyncScan, AgreesWithAByteByByteScanOnMixedBytes) {
  // 0x4D and zeros mixed so that near misses abound.
  Bytes bytes(40000);
  std::uint32_t seed = 12345;
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t r = (seed >> 16) % 64;
    // One byte in 64 is 0x4D on average and 55 are zero; the fixed seed repeats the same bytes on
    // every run.
    b = r == 0 ? 0x4D : (r < 56 ? 0 : 1);
  }
  TempDir dir;
  const std::string path = dir.Write("s.bdt", bytes);
  // A step of 7 brings starts of every alignment. The last is 39998, with two bytes left and
  // nothing to find.
  for (std::uint64_t from = 0; from <= bytes.size() + 1; from += 7)
    ASSERT_EQ(Scan(path, from), ScanByteByByte(bytes, from)) << "from " << from;
}

}  // namespace
}  // namespace merovin::test
