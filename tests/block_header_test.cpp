/*
 * Checks how the 89 bytes at the front of a block file are read and shown. BlockHeaderSpec
 * produces the bytes; HeaderOf puts them into a BlockHeader without a file, while other tests go
 * through ReadBlockHeader or open a cut file with Shown. Together they pin two rules: the table
 * has sixteen rows even for a cut header, and missing bytes take fixed values.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/FileIo.h"
#include "support/BlockFixtures.h"
#include "support/ByteWriter.h"
#include "support/TableText.h"
#include "support/TempDir.h"
#include "views/BlockHeader.h"

namespace merovin::test {
namespace {

BlockHeader HeaderOf(const std::vector<std::uint8_t>& bytes) {
  BlockHeader h;
  // Copies the shorter of the two lengths: too few bytes leave the rest of h as it was
  // constructed, and too many do not run past the array.
  std::copy_n(bytes.begin(), std::min(bytes.size(), h.bytes.size()), h.bytes.begin());
  return h;
}

Rows HeaderRows(const BlockHeaderSpec& spec) {
  Table header;
  header.AddColumn("Item", 100);
  header.AddColumn("Contents", 300);
  ShowBlockHeader(header, HeaderOf(spec.Bytes()));
  return RowTexts(header);
}

TEST(BlockHeader, ShowsSixteenRowsInFieldOrder) {
  BlockHeaderSpec h;
  h.oemId = 0xABCD;
  h.streamGuid = GuidOf("{11111111-2222-3333-4455-66778899AABB}");
  h.streamIndex = 2;
  // An id shows as its low and then its high 16 bits, each in decimal and padded to four digits:
  // 0x00020001 gives 0001 and 0002. The previous id is not set here and shows as 65535 twice.
  h.blockId = 0x00020001;  // stored as 01 00 02 00
  h.blockType = 0x3000;
  h.nextBlockId = 0x00050004;
  h.firstNodeOffset = -1;
  h.lastNodeOffset = 123456;
  h.endTime = 1000000;
  h.startOverlapId = 1000;
  h.endOverlapId = 0xFFFFFFFF;
  h.lastOverlapId = 7;
  h.flags = 0x10;
  EXPECT_EQ(HeaderRows(h), (Rows{{"uStructSize", "89"},
                                 {"uVersion", "1"},
                                 {"uOemId", "0x0000abcd"},
                                 {"StreamId", "{11111111-2222-3333-4455-66778899AABB}, 2"},
                                 {"uBlockId", "00010002"},
                                 {"uBlockType", "Blob Data (All)"},
                                 {"uPrevBlockId", "6553565535"},
                                 {"uNextBlockId", "00040005"},
                                 {"nFirstNodeOffset", "-1"},
                                 {"nLastNodeOffset", "123,456"},
                                 {"xStartTime", "1970/01/01 00:00:00.000"},
                                 {"xEndTime", "1970/01/01 00:00:01.000"},
                                 {"uStartOverlapId", "1,000"},
                                 {"uEndOverlapId", "4,294,967,295"},
                                 {"uLastOverlapId", "7"},
                                 {"uFlags", "0x00000010"}}));
}

// Types are matched as whole values, not bit by bit: 0x3000 has a name of its own, but 0x1001 and
// 0x1003000, which combine named values, give an empty text in a row that stays.
TEST(BlockHeader, NamesOnlyTheFiveBlockTypes) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0x1, "Blob Index"},          {0x1000, "Blob Data (Normal)"}, {0x2000, "Blob Data (Event)"},
      {0x3000, "Blob Data (All)"},  {0x1000000, "Blob Timeline"},   {0x1001, ""},
      {0, ""},                      {0x1003000, ""},
  };
  for (const auto& [type, name] : cases) {
    BlockHeaderSpec h;
    h.blockType = type;
    EXPECT_EQ(HeaderRows(h)[5], (std::vector<std::string>{"uBlockType", name})) << type;
  }
}

// Every length from an empty file to a whole header: the bytes the file
// holds, zeros behind them, and NoBlockId bytes in the three ids.
TEST(BlockHeader, ShortFileReadsAsZerosBehindItsEndExceptThePresetIds) {
  std::vector<std::uint8_t> full(89);
  // The bytes run from 1 to 89, so none equals the fillers 0 and 0xFF and a misplaced byte shows
  // up.
  for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::uint8_t>(i + 1);
  TempDir dir;
  for (std::size_t length = 0; length <= full.size(); ++length) {
    const std::string path = dir.Write("b.bdx", {full.begin(), full.begin() + static_cast<long>(length)});
    Tovi::FileIo file;
    ASSERT_TRUE(file.Open(path));
    const BlockHeader h = ReadBlockHeader(file);
    EXPECT_EQ(file.Tell(), length);
    for (std::size_t i = 0; i < full.size(); ++i) {
      // Bytes 29 to 32 hold the block's own id, 37 to 44 the previous and next ids; the type
      // between them falls back to 0. At length 31, bytes 29 and 30 come from the file, while 31
      // and 32 are 0xFF.
      const bool presetId = (i >= 29 && i < 33) || (i >= 37 && i < 45);
      const std::uint8_t expected = i < length ? full[i] : (presetId ? 0xFF : 0);
      ASSERT_EQ(h.bytes[i], expected) << "length " << length << ", byte " << i;
    }
  }
}

TEST(BlockHeader, CutHeaderStillShowsAllSixteenRows) {
  TempDir dir;
  BlockHeaderSpec h;
  h.blockType = 0x1000;
  auto bytes = h.Bytes();
  // Ends the file just before uBlockId, so the three ids take their presets and the 0x1000 set
  // above is lost.
  bytes.resize(29);
  Shown shown(dir.Write("00010002.bdt", bytes));
  const Rows rows = RowTexts(shown.header());
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[4][1], "6553565535");
  EXPECT_EQ(rows[5][1], "");  // uBlockType was not in the file
  EXPECT_EQ(rows[6][1], "6553565535");
  EXPECT_EQ(rows[7][1], "6553565535");
  EXPECT_EQ(rows[8][1], "0");
  EXPECT_EQ(shown.contents().RowCount(), 0u);
  EXPECT_TRUE(shown.host.messages.empty());
}

TEST(BlockHeader, NavigationReadsTheNeighbourIds) {
  TempDir dir;
  BlockHeaderSpec h;
  h.prevBlockId = 0x00010009;
  h.nextBlockId = 0x0001000B;
  Tovi::FileIo file;
  ASSERT_TRUE(file.Open(dir.Write("b.btl", h.Bytes())));
  const BlockHeader read = ReadBlockHeader(file);
  EXPECT_EQ(read.PrevBlockId(), 0x00010009u);
  EXPECT_EQ(read.NextBlockId(), 0x0001000Bu);
  // Not set above: the spec's default points right behind the 89-byte header.
  EXPECT_EQ(read.FirstNodeOffset(), 89);
}

}  // namespace
}  // namespace merovin::test
