/*
 * Checks the blob data view from end to end: a spec is turned into file bytes, the file is shown,
 * and the cells and message boxes are compared with literal texts. Most tests start from three
 * whole chunks, change one or two fields, and look at which rows come out and where the walk went
 * on. The numbers rest on a first node at 89, a node of 77 bytes and a stream info of 42.
 */
#include <gtest/gtest.h>

#include <functional>

#include "records/ValueForms.h"
#include "support/BlockFixtures.h"
#include "support/ByteWriter.h"
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using Cells = std::vector<std::string>;

const char* const kAvId = "{A1A2A3A4-B1B2-C1C2-D1D2-E1E2E3E4E5E6}";
const char* const kCodecId = "{C0DEC000-0001-0002-0304-050607080900}";

// A whole chunk of 207 bytes: the node, a 100-byte video payload opening
// with one stream info, 20 audio and 10 meta bytes.
ChunkNodeSpec WholeChunk(int index) {
  // The 42-byte stream info counts as part of the 100 video bytes, so the chunk is 77 + 100 + 20 +
  // 10 = 207 bytes long.
  ChunkNodeSpec n;
  n.avId = GuidOf(kAvId);
  // The time counts microseconds: index 1 is shown as one second past the start of 1970.
  n.time = index * 1000000;
  n.overlapId = 0xFFFFFFFF;
  n.recType = 0x20;
  StreamInfoSpec info;
  info.codecId = GuidOf(kCodecId);
  n.streamInfos = {info};
  n.videoDataSize = 100;
  n.audioDataSize = 20;
  n.audioStreamCount = 1;
  n.metaDataSize = 10;
  n.metaItemCount = 2;
  n.prevNodeOffset = -1;
  n.nextNodeOffset = 12345;  // never followed
  n.flags = 1;
  return n;
}

BlobDataFileSpec ThreeWholeChunks() {
  BlobDataFileSpec s;
  s.header.blockType = 0x1000;
  for (int i = 0; i < 3; ++i) s.nodes.push_back(WholeChunk(i));
  return s;
}

// Expected offsets go through the same formatter as the cells, so these comparisons check the
// position; the grouping itself is checked by literal texts such as 12,345.
std::string Text(std::uint64_t offset) { return FormatGroupedNumber(static_cast<std::int64_t>(offset)); }

Cells Column(const Rows& rows, std::size_t column) {
  Cells cells;
  for (const Cells& row : rows) cells.push_back(row.at(column));
  return cells;
}

// Member order matters: dir must exist before shown opens the file in it, and rows are read from
// shown. Destruction runs the other way, so shown is gone before the directory is.
struct ShownData {
  TempDir dir;
  Shown shown;
  Rows rows;
  explicit ShownData(const std::vector<std::uint8_t>& bytes)
      : shown(dir.Write("00010002.bdt", bytes)), rows(RowTexts(shown.contents())) {}
  const std::vector<std::string>& messages() const { return shown.host.messages; }
};

TEST(BlobDataView, ShowsOneRowPerChunkOfAnUndamagedFile) {
  const BlobDataFileSpec s = ThreeWholeChunks();
  ShownData d(s.Bytes());
  EXPECT_EQ(d.shown.controller.GetViewKind(), ViewKind::BlobData);
  EXPECT_EQ(HeaderValue(d.shown.header(), "uBlockType"), "Blob Data (Normal)");
  EXPECT_EQ(ColumnTitles(d.shown.contents()),
            (Cells{"No.", "Offset", "AvId", "xTime", "uOverlapId", "nRecType", "CodecId", "EncType", "Resolution",
                   "uVideoDataSize", "uVideoStreamCount", "nPrevNodeOffset", "nNextNodeOffset", "uFlags",
                   "uAudioDataSize", "uAudioStreamCount", "uMetaDataSize", "uMetaItmeCount"}));
  EXPECT_EQ(ColumnWidths(d.shown.contents()),
            (std::vector<int>{100, 100, 100, 150, 100, 100, 150, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}));
  ASSERT_EQ(d.rows.size(), 3u);
  EXPECT_EQ(d.rows[1], (Cells{"1", "296", kAvId, "1970/01/01 00:00:01.000 (1000000)", "4,294,967,295", "0x00000020",
                              kCodecId, "I", "1920x1080", "100", "1", "-1", "12,345", "0x00000001", "20", "1", "10",
                              "2"}));
  // Each chunk is 207 bytes long: 89, 89 + 207 = 296, 296 + 207 = 503.
  EXPECT_EQ(Column(d.rows, 1), (Cells{"89", "296", "503"}));
  EXPECT_TRUE(d.messages().empty());
}

TEST(BlobDataView, WrongSizeFieldGivesABrokenRowAndTheScanFindsTheNextNodeAtAnyAlignment) {
  BlobDataFileSpec s = ThreeWholeChunks();
  // One less than the 77 that marks a node, so the node is broken at its very first field.
  s.nodes[1].sizeField = 76;
  // Read as a 32-bit little-endian number, the stray bytes and the node's first byte give
  // 0x4D00004D, not 77. The real field starts three bytes on, which a scan in steps of four could
  // miss.
  s.nodes[2].strayBytesBefore = {0x4D, 0x00, 0x00};  // not a size field: the node's own follows
  ShownData d(s.Bytes());
  ASSERT_EQ(d.rows.size(), 3u);
  EXPECT_EQ(d.rows[1], (Cells{"Broken", "-------", "-------", "-------", "-------", "-------", "-------",
                              "-------", "-------", "-------", "-------", "-------", "-------", "-------",
                              "-------", "-------", "-------", "-------"}));
  EXPECT_EQ(d.rows[2][0], "2");  // broken rows are counted
  EXPECT_EQ(d.rows[2][1], Text(s.NodeStarts()[2]));
  EXPECT_EQ(d.rows[2][6], kCodecId);
  EXPECT_EQ(d.messages(), (Cells{"Broken!!!"}));
}

TEST(BlobDataView, WrongStreamInfoResumesTheScanBehindTheStreamInfos) {
  BlobDataFileSpec s = ThreeWholeChunks();
  s.nodes[1].streamInfos.resize(2);
  // One less than the right 42. The first info stays valid, so the check has to reach the second.
  s.nodes[1].streamInfos[1].sizeField = 41;
  // The first info's width (node start + 77 + 12) holds 77: the first find
  // at or after node start + 2 x 42. The node's own size field lies before.
  s.nodes[1].streamInfos[0].width = 77;
  ShownData d(s.Bytes());
  // The find lies inside a payload and is no real node, so what comes after it is left open; only
  // the first three rows are fixed.
  ASSERT_GE(d.rows.size(), 3u);
  EXPECT_EQ(d.rows[1][0], "Broken");
  EXPECT_EQ(d.rows[2][0], "2");
  // 296 + 89 = 385, the place of the first info's width.
  EXPECT_EQ(d.rows[2][1], Text(s.NodeStarts()[1] + 89));
  EXPECT_EQ(d.messages(), (Cells{"Broken!!!"}));
}

TEST(BlobDataView, TwoBrokenNodesInARowGiveTwoRowsAndOneMessage) {
  BlobDataFileSpec s = ThreeWholeChunks();
  s.nodes.push_back(WholeChunk(3));
  s.nodes[1].sizeField = 76;
  // The node's own size field stays right, so the scan behind node 1 finds this node, which then
  // breaks at its stream info.
  s.nodes[2].streamInfos[0].sizeField = 0;
  ShownData d(s.Bytes());
  // The last row is numbered 3 because both broken rows count.
  EXPECT_EQ(Column(d.rows, 0), (Cells{"0", "Broken", "Broken", "3"}));
  EXPECT_EQ(d.rows[3][1], Text(s.NodeStarts()[3]));
  EXPECT_EQ(d.messages(), (Cells{"Broken!!!"}));
}

// Nodes without a stream info to show are whole; the chunk behind is found
// by the payload sizes.
TEST(BlobDataView, StreamInfoCellsComeFromTheFirstInfoOnly) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> videoDataSize, videoStreamCount;
    std::size_t infos;
    Cells cells;  // CodecId, EncType, Resolution
  };
  // The last two counts need more than 32 bits when multiplied by 42: 102261127 x 42 is 2^32 + 38,
  // which would look like a mere 38 bytes if cut to 32 bits. Both nodes count as whole, with blank
  // stream info cells.
  const Case cases[] = {
      {"no video payload, three streams", 0u, 3u, 3, {"", "", ""}},
      {"video payload, no streams", 100u, 0u, 0, {"", "", ""}},
      {"five streams", {}, {}, 5, {kCodecId, "P", "640x480"}},
      {"stream infos past 32 bits", 10u, 0xFFFFFFFFu, 0, {"", "", ""}},
      {"stream infos just past 32 bits", 10u, 102261127u, 0, {"", "", ""}},
  };
  for (const Case& c : cases) {
    BlobDataFileSpec s;
    s.nodes = {WholeChunk(0), WholeChunk(1)};
    ChunkNodeSpec& n = s.nodes[0];
    n.streamInfos.assign(c.infos, StreamInfoSpec{});
    // Only the first info gets these values; the others keep the defaults, so reading a wrong one
    // would show.
    if (c.infos > 0) n.streamInfos[0] = {42, 640, 480, GuidOf(kCodecId), 3};
    n.videoDataSize = c.videoDataSize;
    n.videoStreamCount = c.videoStreamCount;
    ShownData d(s.Bytes());
    ASSERT_EQ(d.rows.size(), 2u) << c.name;
    EXPECT_EQ(Cells(d.rows[0].begin() + 6, d.rows[0].begin() + 9), c.cells) << c.name;
    // The second row's offset proves that the payload sizes alone led past the first node.
    EXPECT_EQ(d.rows[1][1], Text(s.NodeStarts()[1])) << c.name;
    EXPECT_TRUE(d.messages().empty()) << c.name;
  }
}

TEST(BlobDataView, EncTypeTexts) {
  // 5 and 0 have no name: the cell is blank, but the row is still made.
  const std::pair<std::uint16_t, const char*> cases[] = {{2, "I"}, {3, "P"}, {4, "B"}, {5, ""}, {0, ""}};
  for (const auto& [type, text] : cases) {
    BlobDataFileSpec s;
    s.nodes = {WholeChunk(0)};
    s.nodes[0].streamInfos[0].encType = type;
    ShownData d(s.Bytes());
    EXPECT_EQ(d.rows.at(0)[7], text) << type;
  }
}

// How the walk ends: the first cells of the rows made, and the messages.
TEST(BlobDataView, WalkEndsAtTheEndOfTheFileOrBeyondTheLastNodeOffset) {
  const std::vector<std::uint64_t> starts = ThreeWholeChunks().NodeStarts();
  struct Case {
    const char* name;
    // Applied to the spec before its bytes are made, whereas cutAt shortens the finished bytes; a
    // case may leave either empty.
    std::function<void(BlobDataFileSpec&)> change;
    std::optional<std::uint64_t> cutAt;  // the file's length
    Cells numbers;
    bool message;
  };
  // A node cut within its 77 bytes gives neither row nor message, but one that is complete and
  // lacks its stream infos gives a broken row. The count of 100000000 makes 4,200,000,000 bytes of
  // infos, which still fits 32 bits, so that node is broken rather than whole; the scan then
  // starts past the end of the file and misses the intact third node.
  const Case cases[] = {
      {"file ends 30 bytes into a node", {}, starts[2] + 30, {"0", "1"}, false},
      {"broken node whose scan finds nothing", [](auto& s) { s.nodes[2].sizeField = 76; }, {}, {"0", "1", "Broken"},
       true},
      {"stream infos cut short", {}, starts[2] + 77 + 20, {"0", "1", "Broken"}, true},
      {"file ends right behind a node", {}, starts[2] + 77, {"0", "1", "Broken"}, true},
      {"stream infos would run past the file",
       [](auto& s) { s.nodes[1].videoStreamCount = 100000000; }, {}, {"0", "Broken"}, true},
      {"node found by the scan lies beyond nLastNodeOffset",
       [](auto& s) {
         s.nodes[0].sizeField = 76;
         // The limit is the first node's own start. The node found at 296 is shown all the same;
         // the walk ends only before the next one, at 503.
         s.header.lastNodeOffset = 89;
       },
       {}, {"Broken", "1"}, true},
      {"nLastNodeOffset below nFirstNodeOffset", [](auto& s) { s.header.lastNodeOffset = 88; }, {}, {}, false},
      {"payloads lead past the end of the file",
       [](auto& s) {
         s.nodes[1].audioDataSize = 0x7FFFFFFF;
         // The file holds just the usual 100 + 20 + 10 payload bytes, so the third node is there
         // at 503, but the declared audio size leads far past it.
         s.nodes[1].payloadBytesWritten = 130;
       },
       {}, {"0", "1"}, false},
  };
  for (const Case& c : cases) {
    BlobDataFileSpec s = ThreeWholeChunks();
    if (c.change) c.change(s);
    auto bytes = s.Bytes();
    if (c.cutAt) bytes.resize(*c.cutAt);
    ShownData d(bytes);
    EXPECT_EQ(Column(d.rows, 0), c.numbers) << c.name;
    EXPECT_EQ(d.messages(), c.message ? Cells{"Broken!!!"} : Cells{}) << c.name;
    // The header list is complete however the walk over the nodes ends.
    EXPECT_EQ(d.shown.header().RowCount(), 16u) << c.name;
  }
}

// Payload sizes summed in 64 bits lead past 8 GiB; the row shows the real
// position, while the walk compares only its low 32 bits (164) with
// nLastNodeOffset. The file is sparse.
TEST(BlobDataView, PositionsBeyondFourGibAreSummedAndShownIn64Bits) {
  BlobDataFileSpec s;
  ChunkNodeSpec far = WholeChunk(0);
  far.videoDataSize = 0;
  far.streamInfos.clear();
  far.audioDataSize = 0xFFFFFFFF;
  far.metaDataSize = 0xFFFFFFFF;
  // The payloads are declared but not written, which keeps the test file small.
  far.payloadBytesWritten = 0;
  s.nodes = {far};
  // The low 32 bits, 164, lie below this limit, so the walk goes on; the full position would have
  // ended it after the first row.
  s.header.lastNodeOffset = 1000;
  // ShownData takes the whole file as bytes in memory, so this test writes the far node into the
  // file by itself.
  TempDir dir;
  const std::string path = dir.Write("00010002.bdt", s.Bytes());
  // 166 + 8,589,934,590 = 8,589,934,756, the offset expected in the second row.
  const std::uint64_t next = 89 + 77 + 2 * std::uint64_t{0xFFFFFFFF};
  WriteAt(path, next, ChunkNodeBytes(WholeChunk(1)));
  Shown shown(path);
  const Rows rows = RowTexts(shown.contents());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][1], "8,589,934,756");
  EXPECT_EQ(rows[1][6], kCodecId);
  EXPECT_TRUE(shown.host.messages.empty());
}

}  // namespace
}  // namespace merovin::test
