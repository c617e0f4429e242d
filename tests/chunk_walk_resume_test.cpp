// A chunk walk stopped at a whole node and resumed from its end meets the
// nodes the walk meets without stopping, damage and resynchronisation
// included: a reader can take the chunks of a data file one at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <vector>

#include "base/FileIo.h"
#include "mkdb/Database.h"
#include "support/TempDir.h"
#include "views/ChunkWalk.h"

namespace merovin::test {
namespace {

using Met = std::tuple<std::uint64_t, NodeState, std::uint64_t>;  // start, state, end or next

struct Recorder : ChunkVisitor {
  std::vector<Met> met;
  bool stopAtWhole = false;
  std::optional<std::uint64_t> stoppedAt;  // the end of the whole node stopped at
  bool OnNode(const WalkedNode& node) override {
    met.emplace_back(node.start, node.state, node.state == NodeState::Whole ? node.end : node.next.value_or(0));
    if (!stopAtWhole || node.state != NodeState::Whole) return true;
    stoppedAt = node.end;
    return false;
  }
};

TEST(ChunkWalkResume, ResumedWalkMeetsTheNodesOfOneWalk) {
  TempDir dir;
  mkdb::Options options;
  options.streams = 2, options.blocks = 3, options.nodes = 14, options.damage = true, options.seed = 11;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;

  int files = 0, damaged = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    if (entry.path().extension() != ".bdt") continue;
    for (const bool sizesMustFit : {false, true}) {
      Tovi::FileIo file;
      ASSERT_TRUE(file.Open(entry.path().string()));
      const BlockHeader header = ReadBlockHeader(file);
      Recorder once;
      const WalkResult whole = WalkChunks(file, header, once, sizesMustFit);

      Recorder stepped;
      stepped.stopAtWhole = true;
      WalkResult last = WalkChunks(file, header, stepped, sizesMustFit);
      int resumes = 0;
      while (last.end == WalkEnd::Stopped && resumes++ < 1000) {
        const std::uint64_t from = *stepped.stoppedAt;
        last = ResumeWalkChunks(file, header, from, stepped, sizesMustFit, file.Size());
      }
      EXPECT_EQ(stepped.met, once.met) << entry.path();
      EXPECT_EQ(std::tie(last.end, last.position), std::tie(whole.end, whole.position)) << entry.path();
      ++files;
      damaged += whole.broken ? 1 : 0;
    }
  }
  EXPECT_EQ(files, 12);
  EXPECT_GT(damaged, 0);
}

}  // namespace
}  // namespace merovin::test
