// The database model: finding a database from any path inside it, reading
// its schema file, paths relative to its root, and following chains.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/DataDamage.h"
#include "database/Database.h"
#include "mkdb/Database.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

// The same path whichever separators it was written with.
std::string Slashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Writes a fresh database tree into its own temporary folder before each test, since gtest builds
// a new fixture object for every TEST_F. The tests compare what db reads back with the summary the
// writer filled in.
class DemoDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
    // The summary's paths are relative to the root. Taking the parent twice drops the file name
    // and its Schema folder: Database/{id}/Schema/x.scm becomes Database/{id}.
    type = dir.Path() + "/" + std::filesystem::path(summary.schemaFile).parent_path().parent_path().string();
  }
  TempDir dir;
  mkdb::Options options;
  mkdb::DatabaseSummary summary;
  std::string type;  // the type folder
};

TEST_F(DemoDatabase, IsFoundFromAnyPathInsideIt) {
  const std::string schemaFile = dir.Path() + "/" + summary.schemaFile;
  const std::string data = type + "/Data";
  // Data holds folders, which hold the block files. Both iterators are dereferenced without a
  // check, so this relies on the writer having made a file in the first folder met; which one
  // comes first is up to the file system.
  const std::string anyBlock =
      std::filesystem::directory_iterator(std::filesystem::directory_iterator(data)->path())->path().string();
  const std::string paths[] = {
      dir.Join(summary.schemaFile), dir.Join(summary.lastWriteFile), anyBlock, type, type + "/", type + "/Schema",
      data, dir.Join("Database"), dir.Join("Database/"), dir.Path(), dir.Path() + "/",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::optional<db::Location> at = db::LocateDatabase(path);
    ASSERT_TRUE(at);
    EXPECT_EQ(Slashes(at->root), Slashes(dir.Path()));
    EXPECT_EQ(Slashes(at->typeFolder), Slashes(type));
    EXPECT_EQ(Slashes(at->schemaFile), Slashes(schemaFile));
    EXPECT_EQ(Slashes(at->lastWriteBlockFile), Slashes(dir.Join(summary.lastWriteFile)));
    // The left side is not passed through Slashes: Relative itself must return forward slashes,
    // whatever separators at->schemaFile uses.
    EXPECT_EQ(at->Relative(at->schemaFile), Slashes(summary.schemaFile));
  }
}

TEST_F(DemoDatabase, NothingIsFoundOutsideADatabase) {
  // This folder lies beneath the same root that holds Database, so the test also shows that a
  // search does not settle for a database beside the path.
  const std::string outside = dir.MakeDir("elsewhere");
  dir.Write("elsewhere/notes.bdx", {1, 2, 3});
  for (const std::string& path : {outside, outside + "/notes.bdx", dir.Join("missing"), std::string(),
                                  dir.Join("Database/{00000000-0000-0000-0000-000000000000}")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(db::LocateDatabase(path));
  }
}

TEST_F(DemoDatabase, ListsEveryBlockWithItsFiles) {
  const std::optional<db::Database> database = db::Database::Open(dir.Path());
  ASSERT_TRUE(database);
  ASSERT_EQ(database->Blocks().size(), options.streams * options.blocks);
  const auto streams = database->Streams();
  ASSERT_EQ(streams.size(), options.streams);
  for (const auto& stream : streams) EXPECT_EQ(stream.blocks.size(), options.blocks);
  for (const db::SchemaEntry& block : database->Blocks()) {
    // Addresses are compared: FindBlock must return the very entry that Blocks() holds, and an
    // equal copy would fail.
    EXPECT_EQ(database->FindBlock(block.id), &block);
    for (kinds::FileKind kind : db::kBlockFileKinds) {
      const std::string path = database->BlockFilePath(block.id, kind);
      const auto header = db::ReadBlockFileHeader(path);
      ASSERT_TRUE(header) << path;
      EXPECT_EQ(header->header.BlockId(), block.id);
      EXPECT_TRUE(header->header.Stream() == block.stream);
      EXPECT_EQ(database->Relative(path).find('\\'), std::string::npos);
    }
  }
  EXPECT_EQ(database->FindBlock(0x7FFF7FFF), nullptr);
}

TEST(DataDamage, EachDamageTheWriterPutIsARangeWithItsLostTime) {
  TempDir dir;
  mkdb::Options options;
  options.damage = true;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  for (const mkdb::DamageNote& note : summary.damage) {
    // The schema checksum is no damage to the nodes of a data file, so it has no range to compare.
    if (note.kind == mkdb::DamageKind::SchemaChecksum) continue;
    SCOPED_TRACE(note.Describe());
    const std::optional<db::BlockFileHeader> header = db::ReadBlockFileHeader(dir.Join(note.file));
    ASSERT_TRUE(header);
    // The block's own times bound the loss where no readable node stands on one side of the
    // damage, as after a cut file.
    const std::int64_t blockStart = header->header.StartTime(), blockEnd = header->header.EndTime();
    const db::DataFileDamage damage = db::ReadDataDamage(dir.Join(note.file), blockStart, blockEnd);
    // Exactly one range is expected, so the writer must not put two damages into the same data
    // file.
    ASSERT_EQ(damage.ranges.size(), 1u);
    const db::DamagedRange& range = damage.ranges[0];
    EXPECT_EQ(range.start, note.offset);
    if (note.kind == mkdb::DamageKind::TruncatedDataFile) {
      // The last chunk is cut: the time from the one before it to the
      // block's end is lost.
      EXPECT_EQ(range.reason, db::DamageReason::FileCutShort);
      EXPECT_EQ(range.end, damage.size);
      EXPECT_FALSE(range.timeAfter);
      EXPECT_EQ(range.lostTo, blockEnd);
      EXPECT_EQ(damage.walk.end, WalkEnd::FileEnded);
      continue;
    }
    EXPECT_EQ(range.reason, db::DamageReason::BrokenNodes);
    EXPECT_EQ(range.end, note.resync);
    EXPECT_TRUE(range.resumed);
    ASSERT_TRUE(range.timeBefore && range.timeAfter);
    // Torn-write bytes lie between two whole nodes in step and hide no
    // time; a broken node hides its own chunk's time.
    const bool garbage = note.kind == mkdb::DamageKind::GarbageUnaligned ||
                         note.kind == mkdb::DamageKind::GarbageAcrossScanPieces;
    if (garbage)
      EXPECT_EQ(range.TimeLost(), 0);
    else
      EXPECT_GT(range.TimeLost(), 0);
    // Inserted garbage leaves all nodes readable, while a broken size field costs the one node
    // that carries it: with 12 nodes, 12 against 11.
    EXPECT_EQ(damage.wholeNodes, garbage ? options.nodes : options.nodes - 1);
    EXPECT_EQ(damage.walk.end, WalkEnd::PastLast);
  }
}

TEST(DataDamage, TimesAndSumsSaturateAtTheClocksEnds) {
  db::DamagedRange range;
  EXPECT_EQ(range.TimeLost(), 0);
  // The true span here is 2^64 - 1, which does not fit a signed 64-bit value, so the result stops
  // at INT64_MAX instead of overflowing.
  range.lostFrom = INT64_MIN;
  range.lostTo = INT64_MAX;
  EXPECT_EQ(range.TimeLost(), INT64_MAX);
  EXPECT_EQ(range.TimeLostWithin(0, INT64_MAX), INT64_MAX);
  EXPECT_EQ(range.TimeLostWithin(-5, 5), 10);
  range.lostFrom = 10, range.lostTo = 15;
  EXPECT_EQ(range.TimeLost(), 5);
  // Clipping 10..15 to 20..30 leaves a start of 20 and an end of 15; the answer has to be 0, not
  // -5.
  EXPECT_EQ(range.TimeLostWithin(20, 30), 0);
  EXPECT_EQ(db::AddSaturating(INT64_MAX - 1, 60000), INT64_MAX);
  EXPECT_EQ(db::AddSaturating(INT64_MIN + 1, -60000), INT64_MIN);
  EXPECT_EQ(db::AddSaturating(40, 2), 42);
}

TEST(DatabaseLocation, RelativePaths) {
  db::Location at;
  at.root = "/data/case 7";
  EXPECT_EQ(at.Relative("/data/case 7/Database/x.scm"), "Database/x.scm");
  // Sharing the text "/data/case 7" is not enough: a separator has to follow the root, so a path
  // in a sibling folder comes back unchanged.
  EXPECT_EQ(at.Relative("/data/case 70/Database/x.scm"), "/data/case 70/Database/x.scm");
  EXPECT_EQ(at.Relative("/other/x.scm"), "/other/x.scm");
  // This root already ends in its separator, so demanding another one after it would miss the
  // file.
  at.root = "/";
  EXPECT_EQ(at.Relative("/Database/x.scm"), "Database/x.scm");
}

TEST(FollowChains, OrdersBlocksAndSurvivesBadLinks) {
  constexpr std::uint32_t kNone = records::kNoBlockId;
  struct Case {
    const char* what;
    // Each link reads block id, previous id, next id: {2, 1, 3} is block 2 between 1 and 3. kNone
    // marks an end.
    std::vector<db::ChainLink> links;
    std::vector<std::vector<std::uint32_t>> chains;
    std::vector<bool> cycles;
  };
  // A cycle has to end the walk at the first block met twice: 1, 2, 3 and back to 2 gives {1, 2,
  // 3} with the flag set. A closed cycle has no first block of its own, so its smallest id starts
  // the chain.
  const Case cases[] = {
      {"one chain, listed out of order", {{2, 1, 3}, {1, kNone, 2}, {3, 2, kNone}}, {{1, 2, 3}}, {false}},
      {"two chains", {{1, kNone, 2}, {2, 1, kNone}, {5, kNone, 6}, {6, 5, kNone}}, {{1, 2}, {5, 6}}, {false, false}},
      {"a next link to a missing block ends the chain", {{1, kNone, 9}}, {{1}}, {false}},
      {"a previous link to a missing block starts one", {{4, 8, 5}, {5, 4, kNone}}, {{4, 5}}, {false}},
      {"a closed cycle starts at its smallest id", {{3, 2, 1}, {1, 3, 2}, {2, 1, 3}}, {{1, 2, 3}}, {true}},
      {"a chain running into a cycle", {{1, kNone, 2}, {2, 1, 3}, {3, 2, 2}}, {{1, 2, 3}}, {true}},
      {"a duplicate id counts once", {{1, kNone, kNone}, {1, kNone, 2}}, {{1}}, {false}},
      {"a block naming itself", {{7, 7, 7}}, {{7}}, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<db::Chain> chains = db::FollowChains(c.links);
    ASSERT_EQ(chains.size(), c.chains.size());
    for (std::size_t i = 0; i < chains.size(); ++i) {
      EXPECT_EQ(chains[i].blocks, c.chains[i]);
      EXPECT_EQ(chains[i].cycle, c.cycles[i]);
    }
  }
}

}  // namespace
}  // namespace merovin::test
