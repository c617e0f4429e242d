/*
 * Checks how a last-write block file is shown: a header table of names and values beside a
 * contents table with one row per stream. Each test writes bytes into a temporary folder, opens
 * them through Shown and compares the table texts or row counts. The first two tests start from
 * the same three-entry spec, and the second then alters its count or length.
 */
#include <gtest/gtest.h>

#include "support/ByteWriter.h"
#include "support/SchemaFixtures.h"
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

LastWriteSpec ThreeStreams() {
  LastWriteSpec s;
  s.pdbType = 2;
  for (std::uint8_t i = 0; i < 3; ++i) {
    LastWriteEntrySpec e;
    e.streamGuid = GuidOf("{11111111-2222-3333-4455-66778899AABB}");
    e.streamIndex = i;
    // Shown with the low 16 bits first, so 0x00070003 must read 00030007.
    e.lastBlockId = 0x00070003;
    e.lastBlobIndexOffset = -1;
    e.lastBlobDataOffset = 123456;
    // The largest 32-bit value proves the column is unsigned; the -1 above proves its column is
    // signed.
    e.lastPrevChunkSize = 0xFFFFFFFF;
    e.lastTimelineOffset = 1000;
    s.entries.push_back(e);
  }
  return s;
}

TEST(LastWriteBlockView, ShowsHeaderAndOneRowPerStream) {
  TempDir dir;
  Shown shown(dir.Write("Database.lbk", ThreeStreams().Bytes()));
  EXPECT_EQ(RowTexts(shown.header()), (Rows{{"uStructSize", "24"},
                                             {"uVersion", "1"},
                                             {"uOemId", "0x00000000"},
                                             {"nPdbType", "Dynamic Recording"},
                                             {"uStreamCount", "3"}}));
  EXPECT_EQ(ColumnTitles(shown.contents()),
            (std::vector<std::string>{"StreamId", "uLastBlockId", "nLastBlobIndexOffset", "nLastBlobDataOffset",
                                      "uLastPrevChunkSize", "nLastTimelineOffset"}));
  EXPECT_EQ(ColumnWidths(shown.contents()), (std::vector<int>{100, 100, 150, 150, 150, 150}));
  const Rows rows = RowTexts(shown.contents());
  // Stops the test here if rows are missing, since rows[2] below would read past the end.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2], (std::vector<std::string>{"{11111111-2222-3333-4455-66778899AABB}, 2", "00030007", "-1",
                                               "123,456", "4,294,967,295", "1,000"}));
  EXPECT_EQ(shown.controller.GetViewKind(), ViewKind::LastWriteBlock);
}

TEST(LastWriteBlockView, CountsNeverMakeRowsTheFileDoesNotHold) {
  struct Case {
    const char* name;
    // Empty keeps the count that matches the three entries; a value replaces it in the header
    // only.
    std::optional<std::uint32_t> count;
    std::size_t cutBytes;
    std::size_t rows;
  };
  const Case cases[] = {
      {"no streams", 0u, 0, 0},
      {"count as stored", std::nullopt, 0, 3},
      {"count 0xFFFFFFFF", 0xFFFFFFFFu, 0, 3},
      {"last entry cut short", std::nullopt, 1, 2},
      {"count below entries", 1u, 0, 1},
  };
  for (const Case& c : cases) {
    LastWriteSpec s = ThreeStreams();
    s.streamCount = c.count;
    auto bytes = s.Bytes();
    bytes.resize(bytes.size() - c.cutBytes);
    TempDir dir;
    Shown shown(dir.Write("Database.lbk", bytes));
    EXPECT_EQ(shown.header().RowCount(), 5u) << c.name;
    EXPECT_EQ(shown.contents().RowCount(), c.rows) << c.name;
  }
}

TEST(LastWriteBlockView, ShortHeaderReadsAsZeros) {
  TempDir dir;
  // Three bytes end inside the first field, yet it reads 24 because the missing bytes count as
  // zero.
  Shown shown(dir.Write("Database.lbk", {24, 0, 0}));
  EXPECT_EQ(RowTexts(shown.header()), (Rows{{"uStructSize", "24"},
                                             {"uVersion", "0"},
                                             {"uOemId", "0x00000000"},
                                             {"nPdbType", ""},
                                             {"uStreamCount", "0"}}));
}

}  // namespace
}  // namespace merovin::test
