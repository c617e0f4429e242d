/*
 * Checks how a schema file is shown: a header table with the file's fields and its checksum
 * result, and a contents table with one row per block. The tests build a SchemaSpec, often from
 * TwoBlocks, change it, turn it into bytes and open the written file through Shown, whose tables
 * are then compared as text. Bad counts, bad checksums and cut files must still give a table, with
 * only whole blocks in it. The last test leaves files out and calls the block comparison on raw
 * records.
 */
#include <gtest/gtest.h>

#include "support/ByteWriter.h"
#include "support/SchemaFixtures.h"
#include "support/TableText.h"
#include "support/TempDir.h"
#include "views/SchemaView.h"

namespace merovin::test {
namespace {

const Tovi::Guid kStream = GuidOf("{11111111-2222-3333-4455-66778899AABB}");

// A well-formed file of two blocks that differ only in their id. The 2 x 2 grid has room for four,
// so neither the grid nor the count cuts a row off.
SchemaSpec TwoBlocks() {
  SchemaSpec s;
  s.volumeId = GuidOf("{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}");
  s.size = 1234567;
  s.allocColSize = 2;
  s.allocRowSize = 2;
  SchemaBlockSpec a;
  a.blockId = 0x00020001;
  a.streamGuid = kStream;
  a.streamIndex = 3;
  a.recType = 0x10;
  a.startTime = 0;
  a.endTime = 1000000;
  // The largest 32-bit value, to show that nOrder is printed unsigned, as 4,294,967,295 and not as
  // -1.
  a.order = 0xFFFFFFFF;
  a.recSize = 1000;
  SchemaBlockSpec b = a;
  b.blockId = 0x00010002;
  s.blocks = {a, b};
  return s;
}

TEST(SchemaView, ShowsHeaderChecksumAndBlocks) {
  TempDir dir;
  Shown shown(dir.Write("Database.scm", TwoBlocks().Bytes()));
  const Rows header = RowTexts(shown.header());
  // Twelve plain fields, then the checksum and its verification.
  ASSERT_EQ(header.size(), 14u);
  const Rows expected = {
      {"uStructSize", "65"},
      {"uVersion", "1"},
      {"uOemId", "0x00000000"},
      {"nPdbType", "Recording"},
      {"VolumeId", "{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}"},
      {"MountState", "Mounted"},
      {"bNowWriting", "0"},
      {"uSize", "1,234,567"},
      {"nRecType", "0x00000000"},
      {"BlockCount", "2"},
      {"AllocColSize", "2"},
      {"AllocRowSize", "2"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(header[i], expected[i]) << i;
  EXPECT_EQ(header[12][0], "CRC");
  // Four checksum bytes as two hex digits each. The value itself is left to the verification row,
  // which must be 1.
  EXPECT_EQ(header[12][1].size(), 8u);
  EXPECT_EQ(header[13], (std::vector<std::string>{"CRC Verfication", "1"}));

  EXPECT_EQ(ColumnTitles(shown.header()), (std::vector<std::string>{"Item", "Contents"}));
  EXPECT_EQ(ColumnWidths(shown.header()), (std::vector<int>{100, 300}));
  EXPECT_EQ(ColumnTitles(shown.contents()),
            (std::vector<std::string>{"uBlockId", "StreamId", "nMountRecType", "nRecType", "xStartTime", "xEndTime",
                                      "uStartOverlapId", "uEndOverlapId", "uLastOverlapId", "nOrder", "uFlags",
                                      "uRecSize", "uNormalRecSize", "uMotionRecSize", "uAlarmRecSize",
                                      "uAddonRecSize", "uEtcRecSize", "uDummyRecSize"}));
  EXPECT_EQ(ColumnWidths(shown.contents()),
            (std::vector<int>{100, 100, 100, 100, 150, 150, 100, 100, 100, 150, 100, 100, 100, 100, 100, 100, 100, 100}));
  const Rows rows = RowTexts(shown.contents());
  ASSERT_EQ(rows.size(), 2u);
  // The id's low half is written first, so 0x00020001 appears as 00010002. Times count
  // microseconds from 1970, so 1000000 is one second.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"00010002", "{11111111-2222-3333-4455-66778899AABB}, 3", "0x00000000",
                                               "0x00000010", "1970/01/01 00:00:00.000", "1970/01/01 00:00:01.000",
                                               "0", "0", "0", "4,294,967,295", "0x00000000", "1,000", "0", "0", "0",
                                               "0", "0", "0"}));
  EXPECT_EQ(rows[1][0], "00020001");
  EXPECT_EQ(shown.controller.GetViewKind(), ViewKind::Schema);
}

// The rows shown are the least of the block count, columns times rows, and the whole blocks in the
// file: a count of 5 in a 2 x 2 grid gives 4. In the last case a product kept in 32 bits would
// wrap to 1 and lose a row, where 2 are expected.
TEST(SchemaView, RowCountIsBoundByCountGridAndFile) {
  struct Case {
    const char* name;
    std::uint32_t blockCount, cols, rows;
    std::size_t blocksInFile;
    std::size_t expectedRows;
  };
  const Case cases[] = {
      {"no blocks", 0, 4, 4, 0, 0},
      {"count below grid, stops inside a grid row", 3, 2, 2, 3, 3},
      {"count above grid", 5, 2, 2, 5, 4},
      {"no grid rows", 3, 2, 0, 3, 0},
      {"no grid columns", 3, 0, 2, 3, 0},
      {"count beyond the file", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 2, 2},
  };
  for (const Case& c : cases) {
    SchemaSpec s;
    // The stated count is set apart from the blocks written below, so that the two can disagree.
    s.blockCount = c.blockCount;
    s.allocColSize = c.cols;
    s.allocRowSize = c.rows;
    s.blocks.resize(c.blocksInFile);
    TempDir dir;
    Shown shown(dir.Write("x.scm", s.Bytes()));
    EXPECT_EQ(shown.header().RowCount(), 14u) << c.name;
    EXPECT_EQ(shown.contents().RowCount(), c.expectedRows) << c.name;
  }
}

// Each case spoils a valid file in one way, and the verification must then read 0. The unchanged
// first case shows that the 0 comes from the change.
TEST(SchemaView, ChecksumVerification) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(SchemaSpec&);
    std::string crcText;  // empty: do not check
    const char* verified;
  };
  const Case cases[] = {
      {"good file", [](SchemaSpec&) {}, "", "1"},
      {"trailer size not 8", [](SchemaSpec& s) { s.trailerSize = 9; }, "", "0"},
      {"stored bytes differ", [](SchemaSpec& s) { s.storedChecksum = std::vector<std::uint8_t>{0x0A, 0x1B, 0x2C, 0x3D}; },
       "0a1b2c3d", "0"},
      {"stored length 0", [](SchemaSpec& s) { s.storedChecksum = std::vector<std::uint8_t>{}; }, "", "0"},
      {"stored length 5", [](SchemaSpec& s) { s.storedChecksum = std::vector<std::uint8_t>{1, 2, 3, 4, 5}; },
       "0102030405", "0"},
      {"L of 4 GiB, few bytes held", [](SchemaSpec& s) {
         // The trailer claims 0xFFFFFFFF bytes but holds one. The view must show the byte that is
         // there, "ab", and not rely on the stated length.
         s.storedChecksum = std::vector<std::uint8_t>{0xAB};
         s.storedLength = 0xFFFFFFFF;
       }, "ab", "0"},
      {"uStructSize not 65", [](SchemaSpec& s) { s.structSize = 64; }, "", "0"},
      {"count beyond file", [](SchemaSpec& s) { s.blockCount = 1000; }, "", "0"},
  };
  for (const Case& c : cases) {
    SchemaSpec s = TwoBlocks();
    c.change(s);
    TempDir dir;
    Shown shown(dir.Write("Database.scm", s.Bytes()));
    EXPECT_EQ(HeaderValue(shown.header(), "CRC Verfication"), c.verified) << c.name;
    if (!c.crcText.empty()) {
      EXPECT_EQ(HeaderValue(shown.header(), "CRC"), c.crcText) << c.name;
    }
  }
}

TEST(SchemaView, ChecksumCoversTheStatedHeaderSize) {
  // A header that says it is 64 bytes long: the checksum covers 64 + 101 x n
  // bytes and the trailer is looked for right behind them.
  SchemaSpec s = TwoBlocks();
  s.blocks.clear();
  // With no blocks, the checksum covers the stated 61 bytes, 0 to 60, and the trailer is expected
  // at 61.
  s.structSize = 61;
  ByteWriter w;
  w.Bytes(s.Bytes());
  // Keeps the 65 header bytes and drops the trailer that the fixture wrote behind them.
  std::vector<std::uint8_t> file(w.Data().begin(), w.Data().begin() + 65);
  std::vector<std::uint8_t> crc = Crc32Bytes(file, 61);
  // Bytes 61..64 are the header's reserved word; overwrite them with the trailer.
  file.resize(61);
  ByteWriter t;
  // The trailer is its size 8, the checksum's length 4 and the four checksum bytes, which makes a
  // file of 61 + 12 = 73 bytes.
  t.Bytes(file).U32(8).U32(4).Bytes(crc);
  TempDir dir;
  Shown shown(dir.Write("Database.scm", t.Data()));
  EXPECT_EQ(HeaderValue(shown.header(), "CRC Verfication"), "1");
}

// Cuts the file at every length, from empty to whole. The header table keeps its 14 rows
// throughout, and a block appears once its last byte is there.
TEST(SchemaView, TruncatedAtEveryOffsetNeverShowsPartialRecords) {
  const std::vector<std::uint8_t> whole = TwoBlocks().Bytes();
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    TempDir dir;
    Shown shown(dir.Write("Database.scm", {whole.begin(), whole.begin() + static_cast<long>(length)}));
    EXPECT_EQ(shown.header().RowCount(), 14u) << length;
    // A header of 65 bytes, then 101 for each block: 165 bytes give no row, 166 give one, 267 give
    // two. Below 65 the unsigned subtraction would wrap, and the limit of 2 keeps trailer bytes
    // from counting as a block.
    const std::size_t full = length < 65 ? 0 : std::min<std::size_t>(2, (length - 65) / 101);
    EXPECT_EQ(shown.contents().RowCount(), full) << length;
    // Only the uncut file verifies; one byte less already breaks the trailer.
    EXPECT_EQ(HeaderValue(shown.header(), "CRC Verfication"), length == whole.size() ? "1" : "0") << length;
  }
}

TEST(SchemaView, FileThatCannotBeOpenedLeavesColumnsOnly) {
  TempDir dir;
  Shown shown(dir.Join("missing.scm"));
  EXPECT_EQ(shown.header().ColumnCount(), 2u);
  EXPECT_EQ(shown.contents().ColumnCount(), 18u);
  EXPECT_EQ(shown.header().RowCount(), 0u);
  EXPECT_EQ(shown.contents().RowCount(), 0u);
  // The kind is set even though nothing could be read, so it cannot depend on the contents.
  EXPECT_EQ(shown.controller.GetViewKind(), ViewKind::Schema);
  EXPECT_TRUE(shown.host.messages.empty());
}

// The last argument is the column to sort by. Where that column has no key or its values tie, the
// default order decides, and the block id is no part of it: two blocks with different ids can
// compare equal.
TEST(SchemaView, CompareSchemaBlocksKeysAndDefaultOrder) {
  SchemaBlockSpec a, b;
  a.blockId = 0x00010002;  // text 00020001
  b.blockId = 0x00020001;  // text 00010002
  auto ra = SchemaBlockBytes(a), rb = SchemaBlockBytes(b);
  // As plain text 00020001 would come after 00010002; the second half decides here, and 0001 is
  // less than 0002.
  EXPECT_LT(CompareSchemaBlocks(ra.data(), rb.data(), 0), 0);  // the second half weighs more
  EXPECT_EQ(CompareSchemaBlocks(ra.data(), rb.data(), 11), 0);  // no key, same defaults
  b.streamIndex = 1;
  // The records are byte copies, so they must be built again after each change to a spec.
  rb = SchemaBlockBytes(b);
  EXPECT_LT(CompareSchemaBlocks(ra.data(), rb.data(), 1), 0);
  // Equal start times and, below, equal stream indexes leave only the end time to tell the two
  // apart.
  a.startTime = -5;
  b.startTime = -5;
  a.endTime = 7;
  b.streamIndex = 0;
  ra = SchemaBlockBytes(a);
  rb = SchemaBlockBytes(b);
  EXPECT_GT(CompareSchemaBlocks(ra.data(), rb.data(), 17), 0);  // xEndTime decides last
  EXPECT_EQ(CompareSchemaBlocks(ra.data(), ra.data(), 4), 0);
}

}  // namespace
}  // namespace merovin::test
