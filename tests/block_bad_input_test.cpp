// Block files with any values at all: each view gives a clear result, never
// a crash, a hang, a record read twice or a row the file does not hold.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>

#include "support/BlockFixtures.h"
#include "support/ByteWriter.h"
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Cells = std::vector<std::string>;

// Three chunks at 89, 218 and 379 (508 bytes in all): the first and the
// last with one stream info and 10 audio bytes, the second with two stream
// infos. Read as entries, nFirst..nLast holds eight.
BlobDataFileSpec ThreeChunks() {
  BlobDataFileSpec s;
  s.nodes.resize(3);
  for (auto& n : s.nodes) {
    n.streamInfos.resize(1);
    n.audioDataSize = 10;
  }
  s.nodes[1].streamInfos.resize(2);
  s.nodes[1].audioDataSize = 0;
  return s;
}

// What holds for every block view on every input.
void ExpectSound(const Shown& shown, std::uint64_t fileSize, const std::string& what) {
  EXPECT_EQ(shown.header().RowCount(), 16u) << what;
  const Table& rows = shown.contents();
  bool broken = false;
  for (std::size_t r = 0; r < rows.RowCount(); ++r) {
    const RecordRow row = rows.Record(r);
    broken = broken || (row.flags & kRowBroken);
    EXPECT_LT(row.offset, fileSize) << what << ", row " << r;
    if (r > 0) {
      EXPECT_GT(row.offset, rows.Record(r - 1).offset) << what << ", row " << r << " read twice";
    }
  }
  EXPECT_EQ(shown.host.messages, broken ? Cells{"Broken!!!"} : Cells{}) << what;
}

// Shows the bytes as each of the three block files. These sweeps show
// thousands of files: each gets a fresh name in one folder, since rewriting
// a file in place costs the file system far more than the views take.
void ShowAsEveryBlockFile(const Bytes& bytes, const std::string& what,
                          const std::function<void(const Shown&, const std::string& extension)>& check = {}) {
  static const TempDir dir;
  static int files = 0;
  for (const std::string extension : {".bdx", ".bdt", ".btl"}) {
    const std::string path = dir.Write(std::to_string(++files) + extension, bytes);
    {
      Shown shown(path);
      ExpectSound(shown, bytes.size(), what + " as " + extension);
      if (check) check(shown, extension);
    }
    std::remove(path.c_str());
  }
}

Cells Numbers(const Table& contents) {
  Cells numbers;
  for (std::size_t r = 0; r < contents.RowCount(); ++r) numbers.push_back(contents.CellText(r, 0));
  return numbers;
}

TEST(BlockBadInput, HeaderAndNodeValues) {
  struct Case {
    const char* name;
    std::function<void(BlobDataFileSpec&)> change;
    Cells dataNumbers;
    std::size_t entryRows;
  };
  const Case cases[] = {
      {"as written", {}, {"0", "1", "2"}, 8},
      {"nFirst above nLast", [](auto& s) { s.header.firstNodeOffset = 218, s.header.lastNodeOffset = 89; }, {}, 0},
      {"nFirst negative: the walk starts behind the header", [](auto& s) { s.header.firstNodeOffset = -1; },
       {"0", "1", "2"}, 8},
      {"both offsets the smallest number",
       [](auto& s) { s.header.firstNodeOffset = INT_MIN, s.header.lastNodeOffset = INT_MIN; }, {}, 0},
      {"nLast the largest number", [](auto& s) { s.header.lastNodeOffset = INT_MAX; }, {"0", "1", "2"}, 10},
      {"nFirst past the end", [](auto& s) { s.header.firstNodeOffset = 100000, s.header.lastNodeOffset = INT_MAX; },
       {}, 0},
      {"nFirst one byte into the first node", [](auto& s) { s.header.firstNodeOffset = 90; },
       {"Broken", "1", "2"}, 8},
      {"uVideoStreamCount 0xFFFFFFFF", [](auto& s) { s.nodes[0].videoStreamCount = 0xFFFFFFFF; },
       {"0", "1", "2"}, 8},
      {"payload sizes summing past 4 GiB",
       [](auto& s) {
         auto& n = s.nodes[0];
         n.videoDataSize = n.audioDataSize = n.metaDataSize = 0xFFFFFFFF;
         n.payloadBytesWritten = 52;
       },
       {"0"}, 8},
  };
  for (const Case& c : cases) {
    BlobDataFileSpec s = ThreeChunks();
    if (c.change) c.change(s);
    ShowAsEveryBlockFile(s.Bytes(), c.name, [&](const Shown& shown, const std::string& extension) {
      if (extension == ".bdt") {
        EXPECT_EQ(Numbers(shown.contents()), c.dataNumbers) << c.name;
      } else {
        EXPECT_EQ(shown.contents().RowCount(), c.entryRows) << c.name << " as " << extension;
      }
    });
  }
}

// A whole node gets its row once its stream infos are in the file; a node
// whose stream infos the file ends within is broken and ends the walk.
TEST(BlockBadInput, FileCutShortAtEveryLength) {
  const BlobDataFileSpec s = ThreeChunks();
  const Bytes whole = s.Bytes();
  const std::vector<std::uint64_t> starts = s.NodeStarts();
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
    Cells numbers;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      if (starts[i] + 77 > length) break;
      if (starts[i] + 77 + 42 * s.nodes[i].streamInfos.size() > length) {
        numbers.push_back("Broken");
        break;
      }
      numbers.push_back(std::to_string(i));
    }
    ShowAsEveryBlockFile(cut, "length " + std::to_string(length), [&](const Shown& shown, const std::string& ext) {
      // A cut header leaves the walk's bounds to chance; only the sound
      // result is asked of it.
      if (length < 89) return;
      if (ext == ".bdt") {
        EXPECT_EQ(Numbers(shown.contents()), numbers) << "length " << length;
      } else {
        EXPECT_EQ(shown.contents().RowCount(), std::min<std::size_t>(8, (length - 89) / 40)) << "length " << length;
      }
    });
  }
}

TEST(BlockBadInput, NodeSizeValueAtEveryPosition) {
  const Bytes whole = ThreeChunks().Bytes();
  for (std::size_t at = 0; at + 4 <= whole.size(); ++at) {
    ByteWriter w;
    w.Bytes(whole).PatchU32(at, 77);
    ShowAsEveryBlockFile(w.Data(), "77 at " + std::to_string(at));
  }
}

TEST(BlockBadInput, FilesOfNothingBut0x4D) {
  for (std::size_t length : {0, 1, 4, 49, 88, 89, 90, 200, 5000}) {
    // nFirstNodeOffset and nLastNodeOffset read 0x4D4D4D4D, far beyond the end.
    ShowAsEveryBlockFile(Bytes(length, 0x4D), "0x4D x " + std::to_string(length),
                         [](const Shown& shown, const std::string&) { EXPECT_EQ(shown.contents().RowCount(), 0u); });
  }
  BlockHeaderSpec header;
  header.lastNodeOffset = INT_MAX;
  ByteWriter w;
  w.Bytes(header.Bytes()).Fill(5000, 0x4D);
  ShowAsEveryBlockFile(w.Data(), "a header, then 0x4D", [](const Shown& shown, const std::string& extension) {
    if (extension == ".bdt") {
      EXPECT_EQ(Numbers(shown.contents()), Cells{"Broken"});
    } else {
      EXPECT_EQ(shown.contents().RowCount(), 125u);
    }
  });
}

}  // namespace
}  // namespace merovin::test
