/*
 * Writes small block index and timeline files into a temporary folder, opens each through a Shown
 * and compares the header and contents tables with the expected texts. A file is a header of 89
 * bytes followed by entries of 40 bytes, so entry i starts at 89 + 40 * i, and the Offset column
 * tells which entries were read. The extension picks the view, so the same bytes can be shown both
 * ways. ThreeIndexEntries supplies the file that the index row, comparison and walk tests share.
 */
#include <gtest/gtest.h>

#include <climits>

#include "support/BlockFixtures.h"
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using Cells = std::vector<std::string>;

// Three entries; the last has every odd value the cells must show.
BlobIndexFileSpec ThreeIndexEntries() {
  BlobIndexFileSpec s;
  for (int i = 0; i < 3; ++i) {
    BlobIndexEntrySpec e;
    // Times count microseconds from 1970: 1000000 shows as 00:00:01.000. Each entry ends where the
    // next one starts.
    e.startTime = i * 1000000;
    e.endTime = (i + 1) * 1000000;
    e.overlapId = 5;
    e.chunkNodeOffset = 1000 * i;
    e.chunkNodeCount = 7;
    e.flags = 0x10;
    s.entries.push_back(e);
  }
  s.entries[2].chunkNodeOffset = -1;
  // All bits set: the index view shows this count unsigned, as 4,294,967,295, while the timeline
  // view reads the same four bytes as a signed offset and shows -1.
  s.entries[2].chunkNodeCount = 0xFFFFFFFF;
  return s;
}

TEST(BlobIndexView, ShowsOneRowPerEntry) {
  TempDir dir;
  Shown shown(dir.Write("00010002.bdx", ThreeIndexEntries().Bytes()));
  EXPECT_EQ(shown.controller.GetViewKind(), ViewKind::BlobIndex);
  EXPECT_EQ(shown.header().RowCount(), 16u);
  EXPECT_EQ(ColumnTitles(shown.contents()), (Cells{"No.", "Offset", "xStartTime", "xEndTime", "uOverlapId",
                                                   "nChunkNodeOffset", "uChunkNodeCount", "uFlags"}));
  EXPECT_EQ(ColumnWidths(shown.contents()), (std::vector<int>{100, 100, 150, 150, 100, 100, 100, 100}));
  const Rows rows = RowTexts(shown.contents());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (Cells{"1", "129", "1970/01/01 00:00:01.000 (1000000)", "1970/01/01 00:00:02.000 (2000000)",
                            "5", "1,000", "7", "0x00000010"}));
  EXPECT_EQ(rows[2], (Cells{"2", "169", "1970/01/01 00:00:02.000 (2000000)", "1970/01/01 00:00:03.000 (3000000)",
                            "5", "-1", "4,294,967,295", "0x00000010"}));
  EXPECT_TRUE(shown.host.messages.empty());
}

TEST(BlobTimelineView, ShowsOneRowPerEntry) {
  BlobTimelineFileSpec s;
  BlobTimelineEntrySpec e;
  e.startTime = 0;
  e.overlapId = 3000;
  e.recType = 0x10;
  e.chunkNodeOffset = -1;
  e.flags = 0x8000;
  s.entries = {e};
  TempDir dir;
  Shown shown(dir.Write("00010002.btl", s.Bytes()));
  EXPECT_EQ(shown.controller.GetViewKind(), ViewKind::BlobTimeline);
  EXPECT_EQ(ColumnTitles(shown.contents()), (Cells{"No.", "Offset", "xStartTime", "xEndTime", "uOverlapId",
                                                   "nRecType", "nChunkNodeOffset", "uFlags"}));
  EXPECT_EQ(ColumnWidths(shown.contents()), (std::vector<int>{100, 100, 150, 150, 100, 100, 100, 100}));
  EXPECT_EQ(RowTexts(shown.contents()),
            (Rows{{"0", "89", "1970/01/01 00:00:00.000 (0)", "1970/01/01 00:00:00.000 (0)", "3,000", "0x00000010",
                   "-1", "0x00008000"}}));
}

TEST(BlobIndexView, SameBytesReadAsTimelineDifferOnlyInTheMiddleFields) {
  TempDir dir;
  const auto bytes = ThreeIndexEntries().Bytes();
  Shown index(dir.Write("x.bdx", bytes));
  Shown timeline(dir.Write("x.btl", bytes));
  // The last entry is compared because both its middle fields have all bits set, so a difference
  // in cells 5 and 6 comes from how each view formats them, not from the data.
  const Cells i = RowTexts(index.contents())[2];
  const Cells t = RowTexts(timeline.contents())[2];
  EXPECT_EQ(Cells(i.begin(), i.begin() + 5), Cells(t.begin(), t.begin() + 5));
  EXPECT_EQ(t[5], "0xffffffff");  // offset 24: the index's nChunkNodeOffset -1
  EXPECT_EQ(t[6], "-1");          // offset 28: the index's uChunkNodeCount
  EXPECT_EQ(i[7], t[7]);
}

// Which entries the walk reads, the same for both views: the offsets of the
// rows made.
TEST(BlobEntryWalk, ReadsEntriesWhoseStartLiesUpToTheLastNodeOffset) {
  struct Case {
    const char* name;
    // An empty value leaves the offset to the spec, which then covers all three entries; a set
    // value is stored as given, however wrong.
    std::optional<std::int32_t> first, last;
    // Taken off the end of the 209-byte file (89 + 3 * 40). With 30 off, 179 bytes remain: the
    // entry at 169 has 10 of its 40 bytes and gets no row.
    std::size_t cutBytes;
    std::vector<std::string> offsets;
  };
  // The last offset bounds an entry's start, not its end: with 139 the entry at 129 is read whole
  // although it ends at 169, and the one at 169 is left out. INT_MAX leaves the end of the file as
  // the limit.
  const Case cases[] = {
      {"as stored", {}, {}, 0, {"89", "129", "169"}},
      {"first equals last", 89, 89, 0, {"89"}},
      {"last between two starts", 89, 89 + 50, 0, {"89", "129"}},
      {"file ends 10 bytes into the last entry", {}, {}, 30, {"89", "129"}},
      {"last below first", 129, 89, 0, {}},
      {"first at the end of the file", 209, INT_MAX, 0, {}},
      {"first beyond the end", 100000, INT_MAX, 0, {}},
      {"first unaligned", 100, {}, 0, {"100", "140"}},
      // A negative offset cannot be sought to: the walk starts behind the header.
      {"first negative", -1, {}, 0, {"89", "129", "169"}},
      {"last negative", {}, -1, 0, {}},
  };
  TempDir dir;
  for (const char* extension : {".bdx", ".btl"}) {
    for (const Case& c : cases) {
      BlobIndexFileSpec s = ThreeIndexEntries();
      s.header.firstNodeOffset = c.first;
      s.header.lastNodeOffset = c.last;
      auto bytes = s.Bytes();
      bytes.resize(bytes.size() - c.cutBytes);
      Shown shown(dir.Write(std::string("b") + extension, bytes));
      std::vector<std::string> offsets;
      for (const Cells& row : RowTexts(shown.contents())) offsets.push_back(row[1]);
      EXPECT_EQ(offsets, c.offsets) << c.name << " " << extension;
      EXPECT_EQ(shown.header().RowCount(), 16u) << c.name;
      EXPECT_TRUE(shown.host.messages.empty()) << c.name;
    }
  }
}

TEST(BlobIndexView, NumbersRowsWithGroupedDigits) {
  BlobIndexFileSpec s;
  // The last of 1001 rows has index 1000, the first to need a separator; its entry starts at 89 +
  // 1000 * 40 = 40089.
  s.entries.resize(1001);
  TempDir dir;
  Shown shown(dir.Write("b.bdx", s.Bytes()));
  ASSERT_EQ(shown.contents().RowCount(), 1001u);
  EXPECT_EQ(shown.contents().CellText(1000, 0), "1,000");
  EXPECT_EQ(shown.contents().CellText(1000, 1), "40,089");
}

TEST(BlockViews, MissingFileLeavesTheColumnsWithoutRows) {
  struct Case {
    const char* name;
    ViewKind kind;
    std::size_t columns;
  };
  const Case cases[] = {
      {"00010002.BDX", ViewKind::BlobIndex, 8},
      {"00010002.Bdt", ViewKind::BlobData, 18},
      {"00010002.btl", ViewKind::BlobTimeline, 8},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // No file is written under this name, so the view and its columns must come from the
    // extension, whatever its case.
    Shown shown(dir.Join(c.name));
    EXPECT_EQ(shown.controller.GetViewKind(), c.kind) << c.name;
    EXPECT_EQ(shown.controller.CurrentPath(), dir.Join(c.name));
    EXPECT_EQ(ColumnTitles(shown.header()), (Cells{"Item", "Contents"}));
    EXPECT_EQ(shown.contents().ColumnCount(), c.columns) << c.name;
    // Both counts are unsigned, so a sum of 0 means both tables are empty.
    EXPECT_EQ(shown.header().RowCount() + shown.contents().RowCount(), 0u) << c.name;
    EXPECT_TRUE(shown.host.messages.empty());
  }
}

}  // namespace
}  // namespace merovin::test
