// merovin-cli watch and the follower beneath it: every chunk of a database
// being written is reported once, from the state it was found in.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "database/Database.h"
#include "live/Follow.h"
#include "mkdb/Database.h"
#include "records/ValueForms.h"
#include "support/CliRun.h"
#include "support/RecorderChild.h"
#include "support/TempDir.h"
#include "views/ChunkWalk.h"

namespace merovin::test {
namespace {

using Json = nlohmann::json;
using Chunks = std::map<std::string, std::multiset<std::uint64_t>>;  // node starts by block id text

class Starts : public ChunkVisitor {
 public:
  explicit Starts(std::multiset<std::uint64_t>& starts) : starts_(starts) {}
  bool OnNode(const WalkedNode& node) override {
    if (node.state == NodeState::Whole) starts_.insert(node.start);
    return true;
  }

 private:
  std::multiset<std::uint64_t>& starts_;
};

// The whole nodes of every block's data file, as a still read finds them.
Chunks ReadChunks(const std::string& root) {
  const std::optional<db::Database> database = db::Database::Open(root);
  Chunks chunks;
  if (!database) return chunks;
  for (const db::SchemaEntry& e : database->Blocks()) {
    Tovi::FileIo file;
    if (!file.Open(database->BlockFilePath(e.id, kinds::FileKind::BlobData))) continue;
    const BlockHeader header = ReadBlockHeader(file);
    Starts visitor(chunks[FormatBlockId(e.id)]);
    WalkChunks(file, header, visitor, true);
  }
  return chunks;
}

TEST(Follow, AFollowerFromNothingReportsAllOnceThenNothing) {
  TempDir dir;
  mkdb::Options options;
  options.streams = 2, options.blocks = 2, options.nodes = 9;
  mkdb::DatabaseSummary summary;
  std::string error;
  live::Follower follower(dir.Path());
  EXPECT_FALSE(follower.Start());
  follower.StartFromNothing();
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;

  Chunks seen;
  std::map<std::string, int> kinds;
  const live::FollowSink sink = [&](const live::FollowEvent& e) {
    ++kinds[std::string(live::FollowKindName(e.kind))];
    if (e.kind == live::FollowKind::Chunk) seen[FormatBlockId(e.blockId)].insert(e.offset);
  };
  ASSERT_TRUE(follower.Look(sink));
  EXPECT_EQ(seen, ReadChunks(dir.Path()));
  EXPECT_EQ(kinds["opened"], 4);
  EXPECT_EQ(kinds["chunk"], 4 * 9);
  EXPECT_GT(kinds["timeline"], 0);
  EXPECT_EQ(kinds["damage"], 0);
  EXPECT_EQ(follower.Cursors(), 4u);
  kinds.clear();
  ASSERT_TRUE(follower.Look(sink));
  EXPECT_TRUE(kinds.empty()) << testing::PrintToString(kinds);

  // A follower started on the still database reports nothing of it.
  live::Follower late(dir.Path());
  ASSERT_TRUE(late.Start());
  ASSERT_TRUE(late.Look(sink));
  EXPECT_TRUE(kinds.empty()) << testing::PrintToString(kinds);
}

TEST(Follow, WatchTakesItsOptions) {
  TempDir dir;
  EXPECT_EQ(RunCliIn({"watch", dir.Path(), "--format", "xml"}).status, 2);
  EXPECT_EQ(RunCliIn({"watch", dir.Path(), "--duration", "-1"}).status, 2);
  const CliRun none = RunCliIn({"watch", dir.Path(), "--duration", "0.05", "--format", "text"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
}

#ifndef _WIN32
// The recorder writes in a child process with a small ring while watch
// follows from before the database exists: every chunk of every block there
// at the end is reported once, after the block's last opening or reuse.
TEST(Follow, WatchReportsEveryChunkOfTheRecordingOnce) {
  TempDir dir;
  const std::string root = dir.Join("live");
  RecorderChild recorder(root, {"--streams", "2", "--fps", "50", "--block-seconds", "0.25", "--ring", "4", "--duration", "2.2"},
                         std::chrono::milliseconds(150));
  ASSERT_TRUE(recorder.Started());
  // Follows until well after the recorder has stopped.
  const CliRun r = RunCliIn({"watch", root, "--duration", "3"});
  ASSERT_EQ(recorder.Wait(), 0);
  ASSERT_EQ(r.status, 0) << r.err;

  Chunks seen;
  std::map<std::string, int> kinds;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const Json j = Json::parse(line);
    const std::string event = j["event"], id = j["blockId"];
    ++kinds[event];
    if (event == "opened" || event == "reused") seen[id].clear();
    if (event == "chunk") {
      EXPECT_EQ(j["file"].get<std::string>().find("Database/"), 0u) << line;
      EXPECT_FALSE(j["timeText"].get<std::string>().empty()) << line;
      seen[id].insert(j["offset"].get<std::uint64_t>());
    }
  }
  const Chunks final = ReadChunks(root);
  ASSERT_FALSE(final.empty());
  for (const auto& [id, starts] : final) EXPECT_EQ(seen[id], starts) << "block " << id;
  EXPECT_EQ(kinds["damage"], 0) << r.out;
  EXPECT_GT(kinds["reused"], 0);
  EXPECT_GT(kinds["closed"], 0);
  EXPECT_GT(kinds["timeline"], 0);
}
#endif

}  // namespace
}  // namespace merovin::test
