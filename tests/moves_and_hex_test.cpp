// History, go to, find, the broken rows, the bytes behind a row and the
// status facts, on the controller alone.
#include <gtest/gtest.h>

#include "app/FileFacts.h"
#include "app/HexSpans.h"
#include "app/RowSearch.h"
#include "support/BlockFixtures.h"
#include "support/SchemaFixtures.h"
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

// Writes one 101-byte record for each id, in the order given, so row r shows ids[r] as long as the
// list is not sorted.
std::string WriteSchema(const TempDir& dir, const std::string& name, std::vector<std::uint32_t> ids) {
  return dir.Write(name, SchemaSpec::WithBlockIds(ids).Bytes());
}

// A blob data file of three whole nodes with one broken node (size field
// 76) between the first and the second.
struct DataFile {
  BlobDataFileSpec spec;
  std::string path;
  explicit DataFile(const TempDir& dir) {
    // Each node takes 77 bytes, two stream infos of 42 as its video payload and 10 of audio, so
    // the nodes start 171 bytes apart.
    for (int i = 0; i < 4; ++i) {
      ChunkNodeSpec node;
      node.streamInfos.resize(2);
      node.audioDataSize = 10;
      spec.nodes.push_back(node);
    }
    // Only the size field changes; the node's other bytes stay, so the broken stretch runs for the
    // full 171 bytes to the third node.
    spec.nodes[1].sizeField = 76;
    path = dir.Write("00010002.bdt", spec.Bytes());
  }
};

TEST(History, BackAndForwardReturnToEachFileWithItsRow) {
  TempDir dir;
  const std::string a = WriteSchema(dir, "a.scm", {1, 2, 3});
  const std::string b = WriteSchema(dir, "b.scm", {4, 5});
  HeadlessHost host;
  Controller c(host);
  c.OnBack();  // nothing shown: nothing happens
  EXPECT_EQ(c.CurrentPath(), "");
  c.OnDropPath(a);
  host.ClickRow(2, 3);
  c.OnF5();  // the same path adds no entry; its row is kept
  EXPECT_EQ(c.GetHistory().Entries().size(), 1u);
  host.ClickRow(2, 3);
  // Leaving a.scm stores its marked row 2, which the step back below must restore.
  c.OnDropPath(b);
  host.ClickRow(1, 2);
  c.OnBack();
  EXPECT_EQ(c.CurrentPath(), a);
  EXPECT_EQ(c.PathBox(), a);
  EXPECT_EQ(host.mark, 2);
  EXPECT_TRUE(host.IsSelectedAndFocused(2));
  c.OnBack();  // the oldest: nothing happens
  EXPECT_EQ(c.CurrentPath(), a);
  c.OnForward();
  EXPECT_EQ(c.CurrentPath(), b);
  EXPECT_EQ(host.mark, 1);
  // A new file drops the entries ahead.
  c.OnBack();
  // From a.scm, visiting a new path drops b.scm and adds itself, which leaves two entries. The
  // path need not name a file that exists.
  c.OnDropPath(b + ".x");
  EXPECT_FALSE(c.GetHistory().CanGoForward());
  EXPECT_EQ(c.GetHistory().Entries().size(), 2u);
}

TEST(History, KeepsTheNewestEntries) {
  History h;
  // The visits are named 0, 1, 2 and so on, five more than fit, so 0 to 4 fall out at the old end
  // and 5 becomes the first.
  for (std::size_t i = 0; i < History::kMaxEntries + 5; ++i) h.Visit(std::to_string(i));
  EXPECT_EQ(h.Entries().size(), History::kMaxEntries);
  EXPECT_EQ(h.Entries().front().path, "5");
  EXPECT_FALSE(h.CanGoForward());
}

TEST(GoTo, RowsAndFileOffsets) {
  TempDir dir;
  const std::string schema = WriteSchema(dir, "Database.scm", {1, 2, 3});
  Shown shown(schema);
  Controller& c = shown.controller;
  EXPECT_TRUE(c.GoToRow(1));
  EXPECT_EQ(shown.host.mark, 1);
  // Three rows are numbered 0 to 2, so 3 is just past the end; a refused row leaves the mark where
  // it was.
  EXPECT_FALSE(c.GoToRow(3));
  EXPECT_EQ(shown.host.mark, 1);
  struct Case {
    std::uint64_t offset;
    int row;  // -1: no record holds it
  };
  // With a 65-byte header, record r covers 65 + 101r up to 165 + 101r: 165 is the last byte of row
  // 0, 166 the first of row 1, 367 the last of row 2 and 368 already past the file. The largest
  // 64-bit offset must not wrap into a valid row.
  const Case cases[] = {{0, -1}, {64, -1}, {65, 0}, {165, 0}, {166, 1}, {65 + 3 * 101 - 1, 2},
                        {65 + 3 * 101, -1}, {~0ull, -1}};
  for (const Case& k : cases) {
    EXPECT_EQ(c.GoToOffset(k.offset), k.row >= 0) << k.offset;
    // Unlike a refused row number, an offset outside every record clears the mark, hence -1 and
    // not the row of the case before.
    EXPECT_EQ(shown.host.mark, k.row) << k.offset;
  }
}

TEST(GoTo, ShowFileAtOffsetSelectsTheChunkHoldingIt) {
  TempDir dir;
  DataFile data(dir);
  const std::vector<std::uint64_t> starts = data.spec.NodeStarts();
  HeadlessHost host;
  Controller c(host);
  // Inside the second whole node's audio payload, far past its node.
  EXPECT_TRUE(c.ShowFileAtOffset(data.path, starts[2] + 77 + 2 * 42 + 5));
  EXPECT_EQ(c.CurrentPath(), data.path);
  EXPECT_EQ(c.PathBox(), data.path);
  ASSERT_GE(host.mark, 0);
  // The offset asked for is 77 + 84 + 5 = 166 bytes into a chunk of 171, so the row found must be
  // the one whose record starts at starts[2].
  EXPECT_EQ(c.ContentsList().Record(static_cast<std::size_t>(host.mark)).offset, starts[2]);
  // The bytes skipped behind the broken node belong to the broken row.
  EXPECT_TRUE(c.GoToOffset(starts[1] + 100));
  // The broken row covers starts[1] up to starts[2], and byte 100 of those 171 lies in it.
  EXPECT_TRUE(c.ContentsList().Record(static_cast<std::size_t>(host.mark)).flags & kRowBroken);
  EXPECT_FALSE(c.GoToOffset(10));  // the block header
  EXPECT_EQ(host.mark, -1);
}

TEST(Find, NextAndPreviousWrapAround) {
  TempDir dir;
  const std::string schema = WriteSchema(dir, "Database.scm", {0x00010001, 0x00020001, 0x00010003});
  Shown shown(schema);
  const Table& t = shown.contents();
  struct Case {
    std::string text;
    int from;
    bool forward;
    int row;
  };
  const Case cases[] = {
      // Block ids show the low half first: 00010001, 00010002, 00030001.
      {"00010001", -1, true, 0}, {"0001000", 0, true, 1}, {"0001000", 1, true, 0},  // wraps
      {"0001000", 0, false, 1},  {"00030001", 2, true, 2},                          // itself last
      {"no such text", -1, true, -1}, {"", -1, true, -1},
  };
  for (const Case& k : cases) {
    // The search begins next to from and tries from itself last; -1 begins at row 0. The text
    // 0001000 is in rows 0 and 1: forward from 1 it passes row 2, wraps and gives 0, and backward
    // from 0 it wraps past row 2 and gives 1.
    const auto row = FindRow(t, k.text, k.from, k.forward);
    EXPECT_EQ(row ? static_cast<int>(*row) : -1, k.row) << k.text << " from " << k.from;
  }
  EXPECT_TRUE(shown.controller.FindNext("00010002", true));
  EXPECT_EQ(shown.host.mark, 1);
}

TEST(Find, MatchCaseWholeCellAndColumn) {
  struct CellCase {
    const char* cell;
    const char* text;
    bool matchCase;
    bool wholeCell;
    bool matches;
  };
  const CellCase cells[] = {
      {"Broken!!!", "broken", false, false, true},  {"Broken!!!", "broken", true, false, false},
      {"Broken!!!", "Broken", true, false, true},   {"Broken!!!", "Broken", false, true, false},
      {"Broken!!!", "BROKEN!!!", false, true, true}, {"Broken!!!", "BROKEN!!!", true, true, false},
      {"0x1F", "0X1f", false, true, true},          {"", "", false, true, false},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9", true, false, true},  // bytes beyond A to Z compare as they are
  };
  for (const CellCase& k : cells)
    EXPECT_EQ(CellMatches(k.cell, k.text, FindOptions{k.matchCase, k.wholeCell, -1}), k.matches)
        << k.cell << " / " << k.text << " case " << k.matchCase << " whole " << k.wholeCell;

  TempDir dir;
  const std::string schema = WriteSchema(dir, "Database.scm", {0x00010001, 0x00020001, 0x00010003});
  Shown shown(schema);
  const Table& t = shown.contents();
  // The column that shows the block ids.
  int ids = -1;
  for (std::size_t column = 0; column < t.ColumnCount(); ++column)
    if (t.CellText(0, column) == "00010001") ids = static_cast<int>(column);
  ASSERT_GE(ids, 0);
  const FindOptions inIds{false, false, ids};
  const FindOptions elsewhere{false, false, ids == 0 ? 1 : 0};
  EXPECT_EQ(FindRow(t, "0001000", -1, true, inIds), std::optional<std::size_t>(0));
  EXPECT_EQ(FindRow(t, "00010001", -1, true, elsewhere), std::nullopt);
  EXPECT_EQ(FindRow(t, "0001000", -1, true, FindOptions{false, true, ids}), std::nullopt);
  EXPECT_EQ(FindRow(t, "00010002", -1, true, FindOptions{false, true, ids}), std::optional<std::size_t>(1));
  // "3 of 17": how many rows match and where a row stands among them.
  struct CountCase {
    const char* text;
    int row;
    std::size_t matches;
    std::size_t place;
  };
  const CountCase counts[] = {{"0001000", 1, 2, 2}, {"0001000", 0, 2, 1}, {"0001000", 2, 2, 0},
                              {"0001000", -1, 2, 0}, {"none", 0, 0, 0},    {"", 0, 0, 0}};
  for (const CountCase& k : counts) {
    // place counts from 1 among the matching rows and is 0 when the row given is not one of them:
    // rows 0 and 1 match, so row 1 has place 2 and row 2 has place 0.
    const MatchCount count = CountMatches(t, k.text, k.row, inIds);
    EXPECT_EQ(count.matches, k.matches) << k.text << " at " << k.row;
    EXPECT_EQ(count.place, k.place) << k.text << " at " << k.row;
  }
  // A text being typed tries the mark's own row first, either way.
  shown.host.SelectRow(1);
  EXPECT_TRUE(shown.controller.FindNext("0001000", true, inIds, true));
  EXPECT_EQ(shown.host.mark, 1);
  EXPECT_TRUE(shown.controller.FindNext("0001000", false, inIds, true));
  EXPECT_EQ(shown.host.mark, 1);
  // Without the last argument the mark's own row is tried last, so from row 1 the search wraps
  // round to row 0.
  EXPECT_TRUE(shown.controller.FindNext("0001000", true, inIds));
  EXPECT_EQ(shown.host.mark, 0);
}

TEST(Find, BrokenRowsNextAndPrevious) {
  TempDir dir;
  DataFile data(dir);
  Shown shown(data.path);
  ASSERT_EQ(shown.contents().RowCount(), 4u);
  shown.controller.OnNextBrokenRow();
  EXPECT_EQ(shown.host.mark, 1);
  shown.controller.OnNextBrokenRow();  // the only one: stays
  EXPECT_EQ(shown.host.mark, 1);
  shown.host.ClickRow(3, 4);
  shown.controller.OnPrevBrokenRow();
  EXPECT_EQ(shown.host.mark, 1);
  // Opening the file and all three commands together leave just this one message.
  EXPECT_EQ(shown.host.messages, std::vector<std::string>{"Broken!!!"});
}

TEST(HexSpans, ASchemaRecordAndTheHeader) {
  TempDir dir;
  const std::string schema = WriteSchema(dir, "Database.scm", {7, 8});
  Shown shown(schema);
  const auto dump = ContentsRowBytes(ViewKind::Schema, schema, shown.contents(), 1);
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->offset, 65u + 101u);
  EXPECT_EQ(dump->bytes.size(), 101u);
  // FieldAt takes an offset in the file, not in the dump, while the bytes below are indexed from
  // the start of the dump: the id at file offset 170 is dump byte 4.
  const HexField* id = dump->FieldAt(65 + 101 + 4);
  ASSERT_TRUE(id);
  EXPECT_EQ(id->name, "uBlockId");
  EXPECT_EQ(id->width, 4u);
  EXPECT_EQ(dump->bytes[4], 8);
  // Offset 171 is the second byte of the block id, so a byte inside a field leads to its column as
  // well as the first one does.
  EXPECT_EQ(ContentsColumnOfOffset(shown.contents(), 1, 65 + 101 + 5), 0);
  EXPECT_FALSE(ContentsRowBytes(ViewKind::Schema, schema, shown.contents(), 2));

  const auto header = HeaderBytes(ViewKind::Schema, schema);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->offset, 0u);
  EXPECT_EQ(header->bytes.size(), 65u);
  EXPECT_EQ(header->fields.size(), 12u);
  EXPECT_EQ(HeaderRowField(ViewKind::Schema, 9)->name, "BlockCount");
  // The block count starts at 49 and is 4 bytes wide, so 50 falls inside it.
  EXPECT_EQ(HeaderRowOfOffset(ViewKind::Schema, 50), 9);
  EXPECT_FALSE(HeaderRowField(ViewKind::Schema, 12));  // "CRC" shows no header field
}

TEST(HexSpans, AChunkNodeAndABrokenRow) {
  TempDir dir;
  DataFile data(dir);
  Shown shown(data.path);
  const std::vector<std::uint64_t> starts = data.spec.NodeStarts();
  const auto node = ContentsRowBytes(ViewKind::BlobData, data.path, shown.contents(), 0);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->offset, starts[0]);
  // The node, both stream infos and the audio payload (10 bytes; the video
  // payload is the stream infos).
  EXPECT_EQ(node->bytes.size(), 77u + 84u + 10u);
  struct Case {
    std::uint64_t at;
    std::string name;
  };
  // Counted from the node, the first stream info starts at 77, the second at 119 and the audio
  // payload at 161, with its last byte at 170.
  const Case cases[] = {{starts[0] + 4, "AvId"},
                        {starts[0], "size"},
                        {starts[0] + 77 + 12, "VideoStreamInfo[0].width"},
                        {starts[0] + 77 + 42, "VideoStreamInfo[1]"},
                        {starts[0] + 77 + 84, "payload"},
                        {starts[0] + 77 + 84 + 9, "payload"}};
  for (const Case& k : cases) {
    const HexField* field = node->FieldAt(k.at);
    EXPECT_EQ(field ? field->name : "<none>", k.name) << k.at;
  }

  const auto broken = ContentsRowBytes(ViewKind::BlobData, data.path, shown.contents(), 1);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->offset, starts[1]);
  // The dump ends where the next whole node starts, and holds one field for it all, since nothing
  // inside a node of the wrong size is taken apart.
  EXPECT_EQ(broken->offset + broken->bytes.size(), starts[2]);
  ASSERT_EQ(broken->fields.size(), 1u);
  EXPECT_EQ(broken->fields[0].name, "skipped");
  EXPECT_EQ(node->bytesNotShown, 0u);
  EXPECT_EQ(broken->bytesNotShown, 0u);
}

TEST(HexSpans, APayloadCutAtItsLimitCountsTheBytesNotShown) {
  TempDir dir;
  BlobDataFileSpec spec;
  spec.nodes.resize(2);
  // The payload must be longer than kHexPayloadBytes, or nothing would be cut. This node has no
  // stream infos, so just its 77 bytes and the audio count.
  spec.nodes[0].audioDataSize = 300;
  const std::string path = dir.Write("00010002.bdt", spec.Bytes());
  Shown shown(path);
  const auto node = ContentsRowBytes(ViewKind::BlobData, path, shown.contents(), 0);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->bytes.size(), 77u + kHexPayloadBytes);
  EXPECT_EQ(node->bytesNotShown, 300u - kHexPayloadBytes);
}

TEST(FileFacts, SayWhatIsWrong) {
  TempDir dir;
  DataFile data(dir);
  SchemaSpec cut;
  cut.blocks.resize(3);
  std::vector<std::uint8_t> cutBytes = cut.Bytes();
  // Three records make 65 + 303 = 368 bytes; 200 keeps the header, the first record up to 165, and
  // 34 bytes of the second.
  cutBytes.resize(200);
  BlobIndexFileSpec index;
  index.header.structSize = 12;
  struct Case {
    std::string path;
    ViewKind view;
    std::string problemStart;
  };
  const Case cases[] = {
      {data.path, ViewKind::BlobData, ""},
      {dir.Write("cut.scm", cutBytes), ViewKind::Schema, "the file ends early"},
      {dir.Write("tiny.lbk", {1, 2, 3}), ViewKind::LastWriteBlock, "the file ends early"},
      {dir.Write("odd.bdx", index.Bytes()), ViewKind::BlobIndex, "not a database file"},
      {dir.Join("missing.btl"), ViewKind::BlobTimeline, "cannot open"},
  };
  for (const Case& k : cases) {
    Shown shown(k.path);
    const FileFacts facts = DescribeShownFile(k.view, shown.controller.Outcome(), shown.contents());
    EXPECT_TRUE(facts.problem.starts_with(k.problemStart)) << k.path << ": " << facts.problem;
    // starts_with accepts any text when the expected start is empty, so this second check is what
    // demands that no problem be named in that case.
    EXPECT_EQ(facts.problem.empty(), k.problemStart.empty()) << k.path;
  }
  Shown shown(data.path);
  const FileFacts facts = DescribeShownFile(ViewKind::BlobData, shown.controller.Outcome(), shown.contents());
  EXPECT_EQ(facts.rows, 4u);
  EXPECT_EQ(facts.brokenRows, 1u);
  EXPECT_EQ(facts.size, data.spec.Bytes().size());
}

}  // namespace
}  // namespace merovin::test
