// merovin-mkdb: the demo database it writes must be one that the views and
// the navigation can trust, and its damage must lie where its notes say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "kinds/FileKinds.h"
#include "mkdb/Cli.h"
#include "mkdb/Database.h"
#include "records/ValueForms.h"
#include "support/TableText.h"
#include "support/TempDir.h"
#include "views/Bytes.h"

namespace merovin::test {
namespace {

using mkdb::Bytes;
using mkdb::DamageKind;

// Block header fields read straight from the bytes: the block views are not
// what is under test here.
constexpr std::size_t kBlockId = 29, kBlockType = 33, kPrev = 37, kNext = 41, kFirst = 45, kLast = 49;
// Index and timeline files hold 40-byte entries back to back behind the 89-byte header. In a data
// file each 77-byte node is followed by its payloads, with 42-byte stream infos at their head.
constexpr std::size_t kHeaderSize = 89, kEntrySize = 40, kNodeSize = 77, kInfoSize = 42;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// There is no bounds check here: the caller keeps offset + 4 within the size of b.
std::uint32_t U32(const Bytes& b, std::uint64_t offset) { return LoadU32(b.data() + offset); }

// The 1 selects the type folder that the default options write to. ext must be an ending the
// program knows, because the kind looked up for it is dereferenced at once.
std::string BlockPath(const std::string& root, std::uint32_t id, const char* ext) {
  return root + "/" + mkdb::KindFile(1, *kinds::KindOfEnding(ext), id);
}

// Every file of a database built in memory, by path.
std::map<std::string, Bytes> BuildInMemory(const mkdb::Options& options) {
  std::map<std::string, Bytes> files;
  mkdb::DatabaseSummary summary;
  // The sink takes the place of the disk. It answers false when a path comes a second time, since
  // emplace keeps the first entry and reports that nothing was inserted.
  EXPECT_TRUE(mkdb::BuildDatabase(
      options, [&](const std::string& path, const Bytes& bytes) { return files.emplace(path, bytes).second; },
      summary));
  return files;
}

// Node starts of an undamaged data file, stepping by the payload sizes; every
// size field and stream info size field checked on the way.
std::vector<std::uint64_t> WalkChunks(const Bytes& data) {
  std::vector<std::uint64_t> starts;
  // Each turn moves on by at least kNodeSize, so the loop ends whatever the fields hold, and the
  // starts come out ascending, which the binary searches of the callers rely on.
  for (std::uint64_t s = U32(data, kFirst); s < data.size();) {
    starts.push_back(s);
    EXPECT_EQ(U32(data, s), kNodeSize) << "chunk at " << s;
    const std::uint32_t video = U32(data, s + 37), infos = video ? U32(data, s + 41) : 0;
    for (std::uint32_t k = 0; k < infos; ++k) {
      const std::uint64_t info = s + kNodeSize + k * kInfoSize;
      EXPECT_EQ(U32(data, info), kInfoSize) << "stream info at " << info;
      EXPECT_GE(LoadU16(data.data() + info + 36), 2) << "EncType at " << info;
      EXPECT_LE(LoadU16(data.data() + info + 36), 4) << "EncType at " << info;
    }
    // The stream infos are not added on their own, because the video size already includes them.
    // With a video size of 84 for two infos, 10 at offset 45 and 0 at 53, the next chunk starts at
    // s + 171.
    s += kNodeSize + video + U32(data, s + 45) + U32(data, s + 53);
    EXPECT_LE(s, data.size()) << "payloads run past the end";
  }
  return starts;
}

// Writes one database with default options before the first test and shares it among all tests of
// the suite. The tests only read it; one that changed a file would alter what the others see, in
// whatever order they run.
class MkdbDefault : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    std::string error;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(dir_->Path(), mkdb::Options{}, summary_, error)) << error;
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::string Root() { return dir_->Path(); }
  static std::string Schema() { return Root() + "/" + summary_.schemaFile; }
  // Every block id, in the schema's order.
  static std::vector<std::uint32_t> BlockIds() {
    std::vector<std::uint32_t> ids;
    const Bytes schema = ReadAll(Schema());
    // The block count is at 49 and the 101-byte records start at 65, with the id 4 bytes into
    // each: for record 1 it is read at 65 + 101 + 4 = 170.
    for (std::uint32_t i = 0; i < U32(schema, 49); ++i) ids.push_back(U32(schema, 65 + 101 * i + 4));
    return ids;
  }

  static TempDir* dir_;
  static mkdb::DatabaseSummary summary_;
};
TempDir* MkdbDefault::dir_ = nullptr;
mkdb::DatabaseSummary MkdbDefault::summary_;

TEST_F(MkdbDefault, WritesTheTreeOfTheLayout) {
  EXPECT_EQ(summary_.schemaFile, NativePath("Database/{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}/Schema/Database.scm"));
  EXPECT_EQ(summary_.lastWriteFile, NativePath("Database/{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}/Schema/Database.lbk"));
  EXPECT_TRUE(std::filesystem::is_regular_file(Schema()));
  EXPECT_TRUE(std::filesystem::is_regular_file(Root() + "/" + summary_.lastWriteFile));
  // In write order, the streams taking turns: the low half (the folder) is
  // the stream, the high half the block's place in its chain.
  const std::vector<std::uint32_t> expected = {0x10001, 0x10002, 0x10003, 0x20001, 0x20002, 0x20003,
                                               0x30001, 0x30002, 0x30003, 0x40001, 0x40002, 0x40003};
  EXPECT_EQ(BlockIds(), expected);
  // Id 0x40003 has low half 3 and high half 4. The path puts the low half first, in the folder and
  // in the name: 0003/00030004.
  EXPECT_TRUE(std::filesystem::is_regular_file(Root() + "/Database/{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}/Data/"
                                               "0003/00030004.bdt"));
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Root()))
    files += e.is_regular_file() ? 1 : 0;
  // The 2 are the schema and last-write-block files; each of the 12 blocks adds an index, a data
  // and a timeline file, 38 files in all. blockFiles in the summary leaves the first two out.
  EXPECT_EQ(files, 2 + 3 * expected.size());
  EXPECT_EQ(summary_.blockFiles, 3 * expected.size());
  EXPECT_TRUE(summary_.damage.empty());
}

TEST_F(MkdbDefault, SchemaListsEveryBlockWithAVerifiedChecksum) {
  Shown shown(Schema());
  EXPECT_EQ(HeaderValue(shown.header(), "CRC Verfication"), "1");
  EXPECT_EQ(HeaderValue(shown.header(), "nPdbType"), "Recording");
  EXPECT_EQ(HeaderValue(shown.header(), "BlockCount"), "12");
  EXPECT_GE(std::stoi(HeaderValue(shown.header(), "AllocColSize")) *
                std::stoi(HeaderValue(shown.header(), "AllocRowSize")),
            12);
  const Rows rows = RowTexts(shown.contents());
  ASSERT_EQ(rows.size(), 12u);
  const std::vector<std::uint32_t> ids = BlockIds();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r][0], FormatBlockId(ids[r]));
    EXPECT_TRUE(rows[r][4].starts_with("2026/03/01 00:00:")) << rows[r][4];
    EXPECT_LT(rows[r][4], rows[r][5]) << "xStartTime before xEndTime";
  }
}

TEST_F(MkdbDefault, LastWriteBlockRowsPointAtEachChainsLastBlock) {
  Shown shown(Root() + "/" + summary_.lastWriteFile);
  EXPECT_EQ(HeaderValue(shown.header(), "uStreamCount"), "3");
  const Rows rows = RowTexts(shown.contents());
  ASSERT_EQ(rows.size(), 3u);
  std::set<std::string> streams;
  for (const auto& row : rows) {
    streams.insert(row[0]);
    // The cell holds only the formatted id, so the number is found by formatting the schema's ids
    // and comparing. 0 stands for not found, as no block here has that id; the assertion below
    // stops before a path is built from it.
    std::uint32_t id = 0;
    for (std::uint32_t candidate : BlockIds())
      if (FormatBlockId(candidate) == row[1]) id = candidate;
    ASSERT_NE(id, 0u) << row[1] << " is no block of the schema";
    const Bytes index = ReadAll(BlockPath(Root(), id, ".bdx"));
    const Bytes data = ReadAll(BlockPath(Root(), id, ".bdt"));
    const Bytes timeline = ReadAll(BlockPath(Root(), id, ".btl"));
    EXPECT_EQ(U32(index, kNext), kNoBlockId) << row[1] << " is its chain's last block";
    // Each of these columns repeats the last-record offset from the header of one of the block's
    // three files: index, data, then timeline.
    EXPECT_EQ(row[2], FormatGroupedNumber(U32(index, kLast)));
    EXPECT_EQ(row[3], FormatGroupedNumber(U32(data, kLast)));
    EXPECT_EQ(row[5], FormatGroupedNumber(U32(timeline, kLast)));
    const std::vector<std::uint64_t> starts = WalkChunks(data);
    // The last chunk but one spans from its start to the last start, payloads included. This needs
    // two chunks or more in the file; the default options give 50.
    EXPECT_EQ(row[4], FormatGroupedNumber(starts.back() - starts[starts.size() - 2])) << "uLastPrevChunkSize";
  }
  EXPECT_EQ(streams.size(), 3u);
}

TEST_F(MkdbDefault, ChainsLinkTheirBlocksBothWays) {
  std::map<std::uint32_t, Bytes> headers;
  for (std::uint32_t id : BlockIds()) {
    const Bytes index = ReadAll(BlockPath(Root(), id, ".bdx"));
    const Bytes data = ReadAll(BlockPath(Root(), id, ".bdt"));
    const Bytes timeline = ReadAll(BlockPath(Root(), id, ".btl"));
    EXPECT_EQ(U32(index, kBlockId), id);
    EXPECT_EQ(U32(index, kBlockType), 0x1u);
    EXPECT_TRUE(U32(data, kBlockType) == 0x1000 || U32(data, kBlockType) == 0x2000 || U32(data, kBlockType) == 0x3000);
    EXPECT_EQ(U32(timeline, kBlockType), 0x1000000u);
    // The three files name the same block, stream, links and times.
    for (const Bytes* other : {&data, &timeline}) {
      // The comparison leaves out two fields that belong to the single file: the type at 33 and
      // the last-record offset at 49. The first-record offset at 45 is included, since all three
      // kinds start their records at 89.
      EXPECT_TRUE(std::equal(index.begin(), index.begin() + kBlockType, other->begin())) << FormatBlockId(id);
      EXPECT_TRUE(std::equal(index.begin() + kPrev, index.begin() + kLast, other->begin() + kPrev));
      EXPECT_TRUE(std::equal(index.begin() + 53, index.begin() + kHeaderSize, other->begin() + 53));
    }
    headers[id] = index;
  }
  std::size_t chains = 0;
  for (const auto& [id, header] : headers) {
    if (U32(header, kPrev) != kNoBlockId) continue;
    ++chains;
    std::size_t length = 1;
    for (std::uint32_t at = id; U32(headers.at(at), kNext) != kNoBlockId; ++length) {
      const std::uint32_t next = U32(headers.at(at), kNext);
      ASSERT_TRUE(headers.count(next)) << FormatBlockId(next) << " has no files";
      EXPECT_EQ(U32(headers.at(next), kPrev), at);
      // Offset 61 holds the end time and 53 the start time: a block must end before the next one
      // starts.
      EXPECT_LT(LoadS64(headers.at(at).data() + 61), LoadS64(headers.at(next).data() + 53)) << "later in time";
      at = next;
    }
    EXPECT_EQ(length, 4u);
  }
  // Three chains of four make up all 12 blocks, so no block stands outside a chain.
  EXPECT_EQ(chains, 3u);
}

TEST_F(MkdbDefault, EntriesPointAtChunksLaidEndToEnd) {
  for (std::uint32_t id : BlockIds()) {
    const Bytes data = ReadAll(BlockPath(Root(), id, ".bdt"));
    const std::vector<std::uint64_t> starts = WalkChunks(data);
    ASSERT_EQ(starts.size(), 50u);
    EXPECT_EQ(starts.front(), kHeaderSize);
    EXPECT_EQ(starts.back(), U32(data, kLast));
    // Past the header, 77 stands only where a node starts, so that a
    // resynchronising reader lands on real nodes only.
    for (std::uint64_t p = kHeaderSize; p + 4 <= data.size(); ++p) {
      // Every byte position is tried, not just multiples of 4, as a reader may look for the value
      // at any of them.
      if (U32(data, p) == kNodeSize) {
        EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), p)) << "stray 77 at " << p;
      }
    }
    // An index entry names its chunk at 24, a timeline entry at 28. The offset must be the exact
    // start of a chunk; one that falls inside a chunk fails the search.
    for (const auto& [ext, offsetField] : {std::pair{".bdx", 24}, std::pair{".btl", 28}}) {
      const Bytes entries = ReadAll(BlockPath(Root(), id, ext));
      ASSERT_EQ((entries.size() - kHeaderSize) % kEntrySize, 0u);
      ASSERT_GT(entries.size(), kHeaderSize);
      EXPECT_EQ(U32(entries, kFirst), kHeaderSize);
      EXPECT_EQ(U32(entries, kLast), entries.size() - kEntrySize);
      for (std::uint64_t e = kHeaderSize; e < entries.size(); e += kEntrySize)
        EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), U32(entries, e + offsetField)))
            << FormatBlockId(id) << ext << " entry at " << e;
    }
  }
}

TEST(Mkdb, RefusesToWriteOverADatabase) {
  TempDir dir;
  mkdb::Options small;
  small.streams = 1, small.blocks = 1, small.nodes = 3;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), small, summary, error)) << error;
  const Bytes before = ReadAll(dir.Join(summary.schemaFile));

  // The same seed would write identical bytes and hide an overwrite, so the second attempt uses
  // another one.
  small.seed = 2;
  EXPECT_FALSE(mkdb::WriteDatabaseTree(dir.Path(), small, summary, error));
  EXPECT_NE(error.find("already exists"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(dir.Join(summary.schemaFile)), before);

  TempDir plain;  // a file named Database is refused as well
  plain.Write("Database", {1, 2, 3});
  EXPECT_FALSE(mkdb::WriteDatabaseTree(plain.Path(), small, summary, error));
}

TEST(Mkdb, CommandLineExitStatus) {
  TempDir dir;
  const std::string out = dir.Join("out");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string printed;  // on stdout when 0, on stderr otherwise
  };
  // The order matters, because the cases share one output folder. The five wrong command lines
  // must leave it without a database, the sixth writes one, and the last then fails on it. That
  // last run asks for the default type and the sixth for type 3, so a database of another type is
  // refused too.
  const std::vector<Case> cases = {
      {{}, 2, "OUT"},
      {{out, "--streams", "0"}, 2, "--streams"},
      {{out, "--type", "5"}, 2, "--type"},
      {{out, "--bogus"}, 2, "bogus"},
      {{out, "--damage", "--nodes", "9"}, 2, "--nodes 10"},
      {{out, "--streams", "1", "--blocks", "2", "--nodes", "10", "--type", "3"},
       0,
       out + NativePath("/Database/{5DF1C0FE-6778-4259-8B76-E8770D5EE68C}/Schema/Database.scm")},
      {{out}, 1, "already exists"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"merovin-mkdb"};
    for (const auto& a : c.args) argv.push_back(a.c_str());
    std::ostringstream stdoutText, stderrText;
    EXPECT_EQ(mkdb::RunMkdb(static_cast<int>(argv.size()), argv.data(), stdoutText, stderrText), c.status)
        << stderrText.str();
    EXPECT_NE((c.status == 0 ? stdoutText : stderrText).str().find(c.printed), std::string::npos)
        << stdoutText.str() << stderrText.str();
  }
}

TEST(Mkdb, OneSeedOneDatabase) {
  mkdb::Options options;
  options.streams = 2, options.blocks = 2, options.nodes = 20, options.seed = 7;
  const auto first = BuildInMemory(options);
  EXPECT_EQ(first.size(), 2u + 3 * 4);
  EXPECT_EQ(BuildInMemory(options), first);
  options.seed = 8;
  const auto other = BuildInMemory(options);
  ASSERT_EQ(other.size(), first.size());
  EXPECT_NE(other, first);
}

TEST(Mkdb, DamageLiesWhereItsNotesSay) {
  TempDir dir;
  mkdb::Options options;
  options.damage = true;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  Shown schema(dir.Join(summary.schemaFile));
  EXPECT_EQ(HeaderValue(schema.header(), "CRC Verfication"), "0");
  EXPECT_EQ(RowTexts(schema.contents()).size(), 12u);

  std::set<DamageKind> kinds;
  std::set<std::string> files;
  for (const mkdb::DamageNote& note : summary.damage) {
    SCOPED_TRACE(note.Describe());
    kinds.insert(note.kind);
    files.insert(note.file);
    const Bytes bytes = ReadAll(dir.Join(note.file));
    if (note.kind == DamageKind::SchemaChecksum) {
      EXPECT_EQ(note.offset, bytes.size() - 1);
      continue;
    }
    if (note.kind == DamageKind::TruncatedDataFile) {
      EXPECT_EQ(bytes.size(), note.length);
      // The cut falls 30 bytes into the last chunk, so not even its 77-byte node is whole.
      EXPECT_EQ(note.offset + 30, note.length);
      EXPECT_EQ(U32(bytes, kLast), note.offset) << "the cut chunk is still the last one named";
      continue;
    }
    // The scan from the resume position finds its first 77 at resync, and a
    // node starts there.
    ASSERT_GT(note.resync, note.resume);
    EXPECT_EQ(U32(bytes, note.resync), kNodeSize);
    // All positions from resume on are read, whatever their alignment; an earlier 77 would make a
    // reader pick up at a place where no node starts.
    for (std::uint64_t p = note.resume; p < note.resync; ++p) {
      EXPECT_NE(U32(bytes, p), kNodeSize) << p;
    }
    switch (note.kind) {
      case DamageKind::NodeSizeField:
        EXPECT_EQ(U32(bytes, note.offset), 76u);
        EXPECT_EQ(note.resume, note.offset);
        break;
      case DamageKind::StreamInfoSizeField:
        EXPECT_EQ(U32(bytes, note.offset + 41), 2u) << "two stream infos";
        EXPECT_EQ(U32(bytes, note.offset + kNodeSize), kInfoSize);
        // Only the second stream info is broken; the first, right behind the node, keeps its 42.
        EXPECT_EQ(U32(bytes, note.offset + kNodeSize + kInfoSize), 41u);
        // 84 past the node start lies inside the first stream info, which covers 77 to 118, and
        // before the broken one at 119.
        EXPECT_EQ(note.resume, note.offset + 84);
        break;
      case DamageKind::GarbageUnaligned:
        EXPECT_EQ(note.resync, note.offset + note.length);
        // A scan that moved on in steps of four from the start of the file would miss this node.
        EXPECT_NE(note.resync % 4, 0u);
        break;
      case DamageKind::GarbageAcrossScanPieces:
        EXPECT_EQ(note.length, 1022u);
        EXPECT_EQ(note.resync, note.offset + note.length);
        break;
      default:
        break;
    }
  }
  EXPECT_EQ(kinds.size(), 6u);
  EXPECT_EQ(files.size(), 6u) << "each damage in a file of its own";
}

}  // namespace
}  // namespace merovin::test
