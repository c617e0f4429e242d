// What the desktop's follow decides without a window: how the shown file
// changed between two looks, the pace and block the status tells, and the
// blocks being written stretched to their newest chunk on the timeline.
#include <gtest/gtest.h>

#include <filesystem>

#include "live/FollowFile.h"
#include "support/BlockFixtures.h"
#include "support/TempDir.h"

namespace merovin::live {
namespace {

using test::TempDir;

TEST(FollowFile, ChangeOfTwoStamps) {
  const FileStamp base{true, 100, 5, 7};
  struct Case {
    FileStamp now;
    FileChange change;
  } cases[] = {
      {base, FileChange::Same},
      {{true, 120, 6, 7}, FileChange::Grown},
      {{true, 100, 6, 7}, FileChange::Rewritten},
      {{true, 90, 6, 7}, FileChange::Replaced},      // cut shorter
      {{true, 120, 6, 8}, FileChange::Replaced},     // another file under the name
      {{true, 120, 6, 0}, FileChange::Grown},        // no identity known: the length tells
      {{false, 0, std::nullopt, 0}, FileChange::Vanished},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeOf(base, c.now), c.change) << c.now.size << " " << c.now.identity;
  EXPECT_EQ(ChangeOf(FileStamp{}, base), FileChange::Replaced);  // a file where there was none
}

TEST(FollowFile, StampsOfAFileGrownReplacedAndRemoved) {
  TempDir dir;
  const std::string path = dir.Write("a.bdt", std::vector<std::uint8_t>(100, 1));
  const FileStamp first = StampOf(path);
  ASSERT_TRUE(first.present);
  EXPECT_EQ(first.size, 100u);
  test::WriteAt(path, 100, std::vector<std::uint8_t>(20, 2));
  const FileStamp grown = StampOf(path);
  EXPECT_EQ(ChangeOf(first, grown), FileChange::Grown);
  const std::string other = dir.Write("b.part", std::vector<std::uint8_t>(120, 3));
  std::filesystem::rename(other, path);
  EXPECT_EQ(ChangeOf(grown, StampOf(path)), FileChange::Replaced);
  std::filesystem::remove(path);
  EXPECT_EQ(ChangeOf(grown, StampOf(path)), FileChange::Vanished);
  EXPECT_FALSE(StampOf(dir.Path()).present);  // a folder is no file to follow
}

FollowEvent Chunk(std::uint32_t block, const std::string& file, std::int64_t time) {
  FollowEvent e;
  e.kind = FollowKind::Chunk;
  e.blockId = block;
  e.file = file;
  e.time = time;
  return e;
}

TEST(FollowFile, PaceTellsTheShownBlockAndChunksASecond) {
  FollowPace pace;
  pace.SetShownFile("Database/x/Data/0/12.bdt");
  EXPECT_EQ(pace.Text(), "following: no chunk written yet");
  pace.Take({}, 0.0);
  EXPECT_FALSE(pace.ChunksPerSecond());
  // Half a second a look, 10 chunks of another block and 5 of the shown one.
  for (int look = 1; look <= 8; ++look) {
    std::vector<FollowEvent> events;
    for (int i = 0; i < 5; ++i) events.push_back(Chunk(12, "Database/x/Data/0/12.bdt", look * 10 + i));
    for (int i = 0; i < 10; ++i) events.push_back(Chunk(13, "Database/x/Data/0/13.bdt", look * 10 + i));
    pace.Take(events, look * 0.5);
  }
  ASSERT_TRUE(pace.ChunksPerSecond());
  EXPECT_DOUBLE_EQ(*pace.ChunksPerSecond(), 30.0);
  const std::string text = pace.Text();
  EXPECT_EQ(text.rfind("following: block 12 of stream ", 0), 0u) << text;
  EXPECT_NE(text.find(" being written, 30.0 chunks/s"), std::string::npos) << text;
}

TEST(FollowFile, BlocksBeingWrittenStretchToTheirNewestChunk) {
  timeline::StreamTimeline stream;
  timeline::BlockSpan a, b;
  a.id = 1, a.time = {0, 10};
  b.id = 2, b.time = {20, 20};  // the schema gives a block being written its start only
  stream.blocks = {a, b};
  stream.recorded = {{0, 10}, {20, 20}};
  stream.gaps = {{10, 20}};
  std::map<std::uint32_t, std::int64_t> newest;
  std::vector<FollowEvent> events = {Chunk(2, "f", 25), Chunk(2, "f", 31), Chunk(1, "g", 5)};
  TakeNewestChunks(events, newest);
  EXPECT_EQ(newest.at(2), 31);
  StretchToChunks(stream, newest);
  EXPECT_EQ(stream.blocks[0].time, (timeline::TimeRange{0, 10}));  // its chunk lies inside it
  EXPECT_EQ(stream.blocks[1].time, (timeline::TimeRange{20, 31}));
  ASSERT_EQ(stream.recorded.size(), 2u);
  EXPECT_EQ(stream.recorded[1], (timeline::TimeRange{20, 31}));
  EXPECT_EQ(stream.Last(), 31);
  ASSERT_EQ(stream.gaps.size(), 1u);
  // A block reused starts again.
  FollowEvent reused;
  reused.kind = FollowKind::Reused;
  reused.blockId = 2;
  const std::vector<FollowEvent> again = {reused};
  TakeNewestChunks(again, newest);
  EXPECT_FALSE(newest.contains(2));
}

}  // namespace
}  // namespace merovin::live
