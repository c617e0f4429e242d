// The recording timeline: time ranges, the overview from the schema file
// alone, and events and damage from the block files, checked against
// databases whose gaps, overlaps, events and damage are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <limits>

#include "base/TypedText.h"
#include "database/Database.h"
#include "mkdb/Database.h"
#include "records/ValueForms.h"
#include "support/BlockFixtures.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"
#include "timeline/TimeText.h"
#include "timeline/Timeline.h"

namespace merovin::test {
namespace {

using timeline::TimeRange;
using Ranges = std::vector<TimeRange>;

// Times count microseconds from 1970-01-01 UTC, so raw numbers in the cases below are microseconds
// and multiples of kS are seconds.
constexpr std::int64_t kS = 1000000;  // one second
// These two ends of the clock lie further apart than a signed 64-bit number can hold, so the cases
// using them pin down what happens where plain subtraction or addition would overflow.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The input may come in any order; the result is sorted by start. A range joins the one before it
// when the space between them is at most the bridge: with a bridge of 5, a start at 15 after an
// end at 10 joins and a start at 16 does not. Equal points collapse into one but are kept,
// although they have no length. In the last case, adding the bridge to an end of kMax would
// overflow.
TEST(TimelineRanges, MergeJoinsRangesThatOverlapTouchOrLieWithinTheBridge) {
  struct Case {
    const char* what;
    Ranges in;
    std::int64_t bridge;
    Ranges merged;
  };
  const Case cases[] = {
      {"nothing", {}, 0, {}},
      {"apart", {{20, 30}, {0, 10}}, 0, {{0, 10}, {20, 30}}},
      {"touching", {{0, 10}, {10, 20}}, 0, {{0, 20}}},
      {"overlapping", {{5, 15}, {0, 10}}, 0, {{0, 15}}},
      {"inside", {{0, 30}, {5, 10}, {12, 14}}, 0, {{0, 30}}},
      {"within the bridge", {{0, 10}, {15, 20}}, 5, {{0, 20}}},
      {"past the bridge", {{0, 10}, {16, 20}}, 5, {{0, 10}, {16, 20}}},
      {"points", {{3, 3}, {3, 3}, {7, 7}}, 0, {{3, 3}, {7, 7}}},
      {"the whole clock", {{kMin, 0}, {0, kMax}, {5, 6}}, kMax, {{kMin, kMax}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(timeline::MergeRanges(c.in, c.bridge), c.merged);
  }
}

TEST(TimelineRanges, LengthsAndSpacesOfAny64BitTimes) {
  // The true difference is 2^64 - 1, so the length stops at kMax instead of wrapping to a negative
  // number.
  EXPECT_EQ((TimeRange{kMin, kMax}).Length(), kMax);
  EXPECT_EQ((TimeRange{-5, 5}).Length(), 10);
  // The first range alone is 2^63 long, one more than kMax, so both the single length and the sum
  // have to stop at the limit.
  EXPECT_EQ(timeline::TotalLength({{kMin, 0}, {0, kMax}}), kMax);
  // Only spaces longer than the second argument are returned: 10 to 11 is exactly 1 and is
  // dropped, while 20 to 40 stays.
  EXPECT_EQ(timeline::SpacesBetween({{0, 10}, {11, 20}, {40, 50}}, 1), (Ranges{{20, 40}}));
  EXPECT_EQ(timeline::SpacesBetween({{kMin, kMin}, {kMax, kMax}}, 0), (Ranges{{kMin, kMax}}));

  // Clip cuts its first argument in place, so the call after the first one starts from {50, 100},
  // not from {0, 100}.
  TimeRange r{0, 100};
  EXPECT_TRUE(timeline::Clip(r, {50, 200}));
  EXPECT_EQ(r, (TimeRange{50, 100}));
  EXPECT_FALSE(timeline::Clip(r, {101, 200}));
  EXPECT_FALSE(timeline::Clip(r, {100, 200}));  // touches the edge only
  // A range with length that only touches the window is rejected, but a point on the same edge
  // counts as inside. A test for zero length after the cut would therefore lose instants, such as
  // an event of a single chunk.
  TimeRange point{100, 100};
  EXPECT_TRUE(timeline::Clip(point, {100, 200}));
}

TEST(TimelineText, TimesAndLengthsAsUsersTypeAndReadThem) {
  // The tests run with TZ=UTC.
  EXPECT_EQ(ParseTimeText("1772323200000000"), 1772323200000000);
  // A bare integer is taken as raw microseconds, sign included, and not as a date.
  EXPECT_EQ(ParseTimeText("-5"), -5);
  EXPECT_EQ(ParseTimeText("2026/03/01"), 1772323200000000);
  EXPECT_EQ(ParseTimeText("2026-03-01T00:01"), 1772323260000000);
  EXPECT_EQ(ParseTimeText("2026/03/01 00:00:01.250"), 1772323201250000);
  // A fraction needs more than one digit: ".250" is read above, ".5" is refused here. The twenty
  // nines do not fit 64 bits and must fail rather than wrap or stop at the limit.
  for (const char* bad : {"", "-", "yesterday", "2026/3/1", "2026/02/30", "2026/03/01 25:00", "2026/03/01 00:00:00.5",
                          "99999999999999999999"})
    EXPECT_FALSE(ParseTimeText(bad)) << bad;

  // The text is in seconds, the result in microseconds.
  EXPECT_EQ(timeline::ParseSeconds("1"), kS);
  EXPECT_EQ(timeline::ParseSeconds("0.25"), kS / 4);
  // "1e30" and "nan" can both be read as floating point numbers, but neither has a 64-bit
  // microsecond value, and converting them to an integer would be undefined.
  for (const char* bad : {"", "-1", "x", "1e30", "nan"}) EXPECT_FALSE(timeline::ParseSeconds(bad)) << bad;

  EXPECT_EQ(timeline::FormatLength(0), "0:00:00.000");
  // 3723 s is 3600 + 2 * 60 + 3, hence 1:02:03, and the 456000 microseconds left over give .456.
  EXPECT_EQ(timeline::FormatLength(3723 * kS + 456000), "1:02:03.456");
  // 90000 s is one day of 86400 s plus 3600 s; the hours get two digits once a day count stands
  // before them.
  EXPECT_EQ(timeline::FormatLength(90000 * kS), "1d 01:00:00.000");
  EXPECT_FALSE(timeline::FormatLength(kMax).empty());
}

// A database whose schema file is written from a spec; its block files are
// those of a one-block demo database, so the hand-made blocks have none.
std::optional<db::Database> OpenHandMade(const TempDir& dir, const std::vector<SchemaBlockSpec>& blocks) {
  // The demo tree has to be written first: it creates the folders and fills in summary.schemaFile,
  // the file that the spec's bytes then replace. Failures use EXPECT because ASSERT cannot be used
  // in a function that returns a value, so callers must check the returned optional before using
  // it.
  mkdb::Options options;
  options.streams = options.blocks = options.nodes = 1;
  mkdb::DatabaseSummary summary;
  std::string error;
  EXPECT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  SchemaSpec spec;
  spec.blocks = blocks;
  dir.Write(summary.schemaFile, spec.Bytes());
  return db::Database::Open(dir.Path());
}

// The id follows from the order alone: order 0 gives 0x00010001, order 1 gives 0x00020001. Blocks
// of the same order in different streams therefore share an id, and only the stream index tells
// them apart.
SchemaBlockSpec Block(std::uint32_t order, std::int64_t start, std::int64_t end, std::uint8_t streamIndex = 0) {
  SchemaBlockSpec b;
  b.blockId = 0x00010001 + (order << 16);
  b.streamIndex = streamIndex;
  b.order = order;
  b.recType = 1;
  b.startTime = start;
  b.endTime = end;
  return b;
}

// The minimum gap works as the bridge when blocks are merged into recorded time, so a pause is
// either a gap that splits the recorded ranges or is swallowed by them, never both. It has to be
// exceeded: 10 to 20 with a minimum of 10 is no gap.
TEST(TimelineOverview, RecordedTimeGapsAndOverlapsOfOneStream) {
  struct Case {
    const char* what;
    std::vector<SchemaBlockSpec> blocks;
    std::int64_t minGap;
    Ranges recorded, gaps, overlaps;
    // Defaults to none, so only the rows with a reversed block have to name it.
    std::size_t reversed = 0;
  };
  // Overlaps are merged like recorded time. With blocks 0-20, 5-10 and 8-12, the shared times 5-10
  // and 8-12 become the single overlap 5-12. In the last row the second block ends before it
  // starts, so it counts as the instant kMax; the gap before it spans the whole clock and must
  // still compare as longer than one second.
  const Case cases[] = {
      {"a pause of 2 s", {Block(0, 0, 10 * kS), Block(1, 12 * kS, 20 * kS)}, kS,
       {{0, 10 * kS}, {12 * kS, 20 * kS}}, {{10 * kS, 12 * kS}}, {}},
      {"a pause within the minimum gap", {Block(0, 0, 10 * kS), Block(1, 12 * kS, 20 * kS)}, 5 * kS,
       {{0, 20 * kS}}, {}, {}},
      {"a pause of exactly the minimum", {Block(0, 0, 10), Block(1, 20, 30)}, 10, {{0, 30}}, {}, {}},
      {"min gap 0 keeps any space", {Block(0, 0, 10), Block(1, 11, 30)}, 0, {{0, 10}, {11, 30}}, {{10, 11}}, {}},
      {"two blocks claim the same time", {Block(0, 0, 10 * kS), Block(1, 5 * kS, 15 * kS)}, kS,
       {{0, 15 * kS}}, {}, {{5 * kS, 10 * kS}}},
      {"blocks inside a long one", {Block(0, 0, 20), Block(1, 5, 10), Block(2, 8, 12)}, 0, {{0, 20}}, {}, {{5, 12}}},
      {"blocks listed out of time order", {Block(0, 20, 30), Block(1, 0, 10)}, 0, {{0, 10}, {20, 30}}, {{10, 20}}, {}},
      {"an end before its start is the instant at its start", {Block(0, 0, 10), Block(1, 30, 20)}, 0,
       {{0, 10}, {30, 30}}, {{10, 30}}, {}, 1},
      {"the whole clock", {Block(0, kMin, kMax), Block(1, 0, kMax)}, kS, {{kMin, kMax}}, {}, {{0, kMax}}},
      {"the ends of the clock", {Block(0, kMin, kMin), Block(1, kMax, kMin)}, kS, {{kMin, kMin}, {kMax, kMax}},
       {{kMin, kMax}}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::optional<db::Database> database = OpenHandMade(dir, c.blocks);
    ASSERT_TRUE(database);
    timeline::Options options;
    options.minGap = c.minGap;
    const timeline::Timeline line = timeline::BuildOverview(*database, options);
    ASSERT_EQ(line.streams.size(), 1u);
    const timeline::StreamTimeline& s = line.streams[0];
    EXPECT_EQ(s.recorded, c.recorded);
    EXPECT_EQ(s.gaps, c.gaps);
    EXPECT_EQ(s.overlaps, c.overlaps);
    EXPECT_EQ(s.reversedBlocks, c.reversed);
    // Merging affects the ranges only: blocks that are reversed or lie inside another one stay in
    // the list.
    EXPECT_EQ(s.blocks.size(), c.blocks.size());
  }
}

TEST(TimelineOverview, ChainOrderStreamsWindowAndNoBlocks) {
  TempDir dir;
  // The first stream's blocks are given as 2, 0, 1, so a timeline that kept the schema's sequence
  // would start at 40. The fourth block has stream index 1 and forms a second stream.
  const std::optional<db::Database> database =
      OpenHandMade(dir, {Block(2, 40, 50), Block(0, 0, 10), Block(1, 20, 30), Block(0, 5, 6, 1)});
  ASSERT_TRUE(database);
  timeline::Options options;
  // The pauses here are only 10 microseconds long, so the minimum has to be lower than that for
  // them to show as gaps.
  options.minGap = 0;
  timeline::Timeline line = timeline::BuildOverview(*database, options);
  ASSERT_EQ(line.streams.size(), 2u);
  std::vector<std::int64_t> starts;
  for (const timeline::BlockSpan& b : line.streams[0].blocks) starts.push_back(b.time.start);
  EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 20, 40}));  // by nOrder, not by schema position
  EXPECT_EQ(line.streams[1].text, FormatStreamId(Tovi::Guid{}, 1));

  // The filter compares the stream's full text. A text that matches nothing gives a timeline
  // without streams, not an error.
  options.stream = line.streams[1].text;
  EXPECT_EQ(timeline::BuildOverview(*database, options).streams.size(), 1u);
  options.stream = "no such stream";
  EXPECT_TRUE(timeline::BuildOverview(*database, options).streams.empty());

  // A window cuts the ranges at its edges and keeps the blocks inside it.
  options.stream.clear();
  // Block 0-10 falls outside, 20-30 is cut to 25-30 and 40-50 to 40-45, while the gap 30-40 lies
  // wholly inside. The second stream, recorded only from 5 to 6, stays in the list but is empty.
  options.window = {25, 45};
  line = timeline::BuildOverview(*database, options);
  EXPECT_EQ(line.streams[0].recorded, (Ranges{{25, 30}, {40, 45}}));
  EXPECT_EQ(line.streams[0].gaps, (Ranges{{30, 40}}));
  EXPECT_EQ(line.streams[0].blocks.size(), 2u);
  EXPECT_TRUE(line.streams[1].Empty());

  TempDir empty;
  const std::optional<db::Database> none = OpenHandMade(empty, {});
  ASSERT_TRUE(none);
  EXPECT_TRUE(timeline::BuildOverview(*none, {}).streams.empty());
}

// A demo database written with --gaps: the writer lists its gaps and the
// overlap.
class GapsDatabase : public ::testing::Test {
 protected:
  // A failed ASSERT here makes the test framework skip the test body, so the tests can use the
  // database and the overview without checking them again. The tests also depend on these numbers
  // for their expected counts.
  void SetUp() override {
    options.gaps = true;
    options.streams = 3;
    options.blocks = 7;
    options.nodes = 30;
    std::string error;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
    database = db::Database::Open(dir.Path());
    ASSERT_TRUE(database);
    line = timeline::BuildOverview(*database, {});
    ASSERT_EQ(line.streams.size(), options.streams);
  }
  // The notes keep the writer's order and are not sorted, so comparing them with a stream's ranges
  // also requires that the writer noted each stream's in order of time.
  Ranges Noted(const std::string& stream, mkdb::TimelineNote::Kind kind) const {
    Ranges ranges;
    for (const mkdb::TimelineNote& note : summary.timeline)
      if (note.streamText == stream && note.kind == kind) ranges.push_back({note.start, note.end});
    return ranges;
  }
  // Declared before the database so that it is destroyed after it, as members go in reverse order.
  TempDir dir;
  mkdb::Options options;
  mkdb::DatabaseSummary summary;
  std::optional<db::Database> database;
  timeline::Timeline line;
};

TEST_F(GapsDatabase, GapsAndTheOverlapLieWhereTheWriterPutThem) {
  std::size_t gaps = 0, overlaps = 0;
  for (const timeline::StreamTimeline& s : line.streams) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(s.gaps, Noted(s.text, mkdb::TimelineNote::Kind::Gap));
    EXPECT_EQ(s.overlaps, Noted(s.text, mkdb::TimelineNote::Kind::Overlap));
    EXPECT_EQ(s.blocks.size(), options.blocks);
    // Each gap separates two recorded ranges, so there is always one range more than there are
    // gaps.
    EXPECT_EQ(s.recorded.size(), s.gaps.size() + 1);
    // Recorded time and gaps together cover the stream from first to last without remainder. The
    // overlap does not upset the sum because recorded time is merged and counts it once.
    EXPECT_EQ(timeline::TotalLength(s.recorded) + timeline::TotalLength(s.gaps), s.Last() - s.First());
    gaps += s.gaps.size();
    overlaps += s.overlaps.size();
  }
  EXPECT_EQ(gaps, 6u);  // two pauses in each chain of seven blocks
  EXPECT_EQ(overlaps, 1u);
  for (const mkdb::TimelineNote& note : summary.timeline)
    if (note.kind == mkdb::TimelineNote::Kind::Gap) {
      // The overviews in this fixture use the default minimum gap, so the pauses must be long
      // enough to exceed it.
      EXPECT_GE(note.end - note.start, 2 * kS);
    }
}

TEST_F(GapsDatabase, TheOverviewNeedsOnlyTheSchemaFile) {
  // The overview in the fixture was built before this removal and serves as the reference for the
  // one built after it.
  std::filesystem::remove_all(std::filesystem::path(database->Where().typeFolder) / "Data");
  const timeline::Timeline again = timeline::BuildOverview(*database, {});
  for (std::size_t i = 0; i < line.streams.size(); ++i) {
    EXPECT_EQ(again.streams[i].recorded, line.streams[i].recorded);
    EXPECT_EQ(again.streams[i].gaps, line.streams[i].gaps);
    EXPECT_EQ(again.streams[i].overlaps, line.streams[i].overlaps);
  }
  // Without data files every block's time is damaged, each as a missing file.
  timeline::StreamTimeline& s = line.streams[0];
  // ReadDamage and ReadEvents add their findings to the stream passed in, which must already have
  // its blocks from the overview.
  timeline::ReadDamage(*database, s, {});
  // Damage is listed per block and not merged, even where damaged blocks follow each other
  // directly.
  ASSERT_EQ(s.damaged.size(), s.blocks.size());
  for (const timeline::DamagedTime& d : s.damaged) EXPECT_EQ(d.reason, timeline::DamageReason::MissingDataFile);
  // A missing timeline file is not a failure: the block is noted as missing and yields no events.
  timeline::ReadEvents(*database, s, {});
  EXPECT_TRUE(s.events.empty());
  EXPECT_EQ(s.missingTimelineFiles.size(), s.blocks.size());
}

TEST_F(GapsDatabase, EventsAreTheRunsOfMotionAndAlarmChunks) {
  // What the writer recorded: per block, each run of chunks of one kind
  // other than plain recording.
  const mkdb::Plan plan = mkdb::MakePlan(options);
  // The plan is computed again from the options the fixture wrote with, so the expected events do
  // not come from the files under test. This holds only while equal options give equal plans.
  for (std::uint32_t s = 0; s < options.streams; ++s) {
    std::vector<timeline::Event> expected;
    for (std::uint32_t b = 0; b < plan.blocks.size(); ++b) {
      if (plan.blocks[b].stream != s) continue;
      const std::vector<mkdb::NodePlan> nodes = mkdb::MakeNodes(plan, b);
      // A run lasts from its first chunk's time to its last chunk's time, so a single chunk gives
      // an instant. Kinds normal, motion, motion, alarm give two events. The index restarts with
      // each block, so a run never crosses into the next one; when the previous chunk has the same
      // kind, its event is already at the back of the list.
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].recType == records::kRecNormal) continue;
        if (i > 0 && nodes[i - 1].recType == nodes[i].recType)
          expected.back().time.end = nodes[i].time;
        else
          expected.push_back({{nodes[i].time, nodes[i].time}, nodes[i].recType, plan.blocks[b].id});
      }
    }
    // Events were collected block by block, but overlapping blocks can interleave in time. The
    // stable sort keeps that order for events with equal starts.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.time.start < b.time.start; });
    const mkdb::StreamPlan& planned = plan.streams[s];
    // Streams are matched by their text because the timeline need not list them in the plan's
    // order.
    const auto at = std::find_if(line.streams.begin(), line.streams.end(), [&](const auto& t) {
      return t.text == FormatStreamId(planned.guid, planned.index);
    });
    ASSERT_NE(at, line.streams.end());
    timeline::StreamTimeline& stream = *at;
    timeline::ReadEvents(*database, stream, {});
    SCOPED_TRACE(stream.text);
    ASSERT_EQ(stream.events.size(), expected.size());
    // Without this check, a plan with no events would let the loop below pass without comparing
    // anything.
    ASSERT_FALSE(expected.empty());
    for (std::size_t e = 0; e < expected.size(); ++e) {
      EXPECT_EQ(stream.events[e].time, expected[e].time);
      EXPECT_EQ(stream.events[e].recType, expected[e].recType);
      EXPECT_EQ(stream.events[e].blockId, expected[e].blockId);
    }
    EXPECT_TRUE(stream.missingTimelineFiles.empty());
  }
  EXPECT_EQ(timeline::KindText(records::kRecMotion), "motion");
  EXPECT_EQ(timeline::KindText(records::kRecAlarm), "alarm");
  // A kind without a name is shown as its number in eight hex digits, so it is still visible to
  // the user.
  EXPECT_EQ(timeline::KindText(0x30), "0x00000030");
}

TEST(TimelineDamage, BrokenNodesAndMissingDataFilesAreDamagedTime) {
  TempDir dir;
  mkdb::Options options;
  options.damage = true;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  const std::optional<db::Database> database = db::Database::Open(dir.Path());
  ASSERT_TRUE(database);
  timeline::Timeline line = timeline::BuildOverview(*database, {});
  // Multisets, so that a file damaged in two places must be reported twice and a file reported too
  // often also fails.
  std::multiset<std::string> noted, found;
  std::string cutFile, cutFound;
  // The writer names files with the platform's separator, the model with "/".
  const auto slashes = [](std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  };
  for (const mkdb::DamageNote& note : summary.damage) {
    // A bad checksum in the schema file harms no block's recorded time, so it is not expected
    // among the damaged times.
    if (note.kind != mkdb::DamageKind::SchemaChecksum) noted.insert(slashes(note.file));
    if (note.kind == mkdb::DamageKind::TruncatedDataFile) cutFile = slashes(note.file);
  }
  for (timeline::StreamTimeline& s : line.streams) {
    timeline::ReadDamage(*database, s, {});
    for (const timeline::DamagedTime& d : s.damaged) {
      EXPECT_NE(d.reason, timeline::DamageReason::MissingDataFile);
      EXPECT_GT(d.offset, 0u);
      const db::SchemaEntry* block = database->FindBlock(d.blockId);
      ASSERT_TRUE(block);
      // Damaged time may not reach outside its block, whatever the broken nodes themselves say.
      EXPECT_GE(d.time.start, block->startTime);
      EXPECT_LE(d.time.end, block->endTime);
      // Torn bytes between two chunks in step hide no time.
      EXPECT_GE(d.time.Length(), 0);
      found.insert(d.file);
      if (d.reason == timeline::DamageReason::FileCutShort) cutFound = d.file;
    }
  }
  EXPECT_EQ(found, noted);
  EXPECT_EQ(cutFound, cutFile);

  // A data file gone: its block's whole time.
  const timeline::BlockSpan gone = line.streams[1].blocks[1];
  std::filesystem::remove(database->BlockFilePath(gone.id, kinds::FileKind::BlobData));
  // The stream was already read once above, so the search goes by reason and passes over any other
  // damage in the list.
  timeline::ReadDamage(*database, line.streams[1], {});
  const auto missing = std::find_if(line.streams[1].damaged.begin(), line.streams[1].damaged.end(),
                                    [](const auto& d) { return d.reason == timeline::DamageReason::MissingDataFile; });
  ASSERT_NE(missing, line.streams[1].damaged.end());
  EXPECT_EQ(missing->time, gone.time);
  EXPECT_EQ(missing->blockId, gone.id);
}

TEST(TimelineMkdb, WithoutGapsTheDemoRecordsWithoutPause) {
  TempDir dir;
  mkdb::Options options;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  EXPECT_TRUE(summary.timeline.empty());
  const std::optional<db::Database> database = db::Database::Open(dir.Path());
  ASSERT_TRUE(database);
  for (const timeline::StreamTimeline& s : timeline::BuildOverview(*database, {}).streams) {
    // One range per stream means that any space between neighbouring blocks is within the default
    // minimum gap.
    EXPECT_EQ(s.recorded.size(), 1u);
    EXPECT_TRUE(s.gaps.empty());
    EXPECT_TRUE(s.overlaps.empty());
  }
}

TEST(TimelineDetail, OddBlockFilesGiveClearResults) {
  TempDir dir;
  mkdb::Options options;
  options.streams = options.blocks = 1;
  options.nodes = 5;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  const std::optional<db::Database> database = db::Database::Open(dir.Path());
  ASSERT_TRUE(database);
  timeline::Timeline line = timeline::BuildOverview(*database, {});
  ASSERT_EQ(line.streams.size(), 1u);
  timeline::StreamTimeline& s = line.streams[0];
  // The single block's files are replaced below, while the schema entry and the overview built
  // from it stay as they are.
  const std::uint32_t id = s.blocks.at(0).id;

  // Entries at the ends of the clock, one ending before it starts, and a
  // last-node offset far behind the file's end.
  BlobTimelineFileSpec file;
  file.header.blockId = id;
  file.header.lastNodeOffset = std::numeric_limits<std::int32_t>::max();
  // The alarm ends before it starts and becomes the instant 100. The unknown kind 0x30 still
  // counts as an event, and the normal entry gives none. Sorting by start puts the second entry
  // first, since it begins at kMin.
  file.entries = {{100, 50, 0, records::kRecAlarm, 0, 0},
                  {kMin, kMax, 0, 0x30, 0, 0},
                  {200, 300, 0, records::kRecNormal, 0, 0}};
  // The path is made relative to the database folder for Write, and the new file takes the place
  // of the demo's own.
  dir.Write(database->Where().Relative(database->BlockFilePath(id, kinds::FileKind::BlobTimeline)), file.Bytes());
  timeline::ReadEvents(*database, s, {});
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[0].time, (TimeRange{kMin, kMax}));
  EXPECT_EQ(timeline::KindText(s.events[0].recType), "0x00000030");
  EXPECT_EQ(s.events[1].time, (TimeRange{100, 100}));

  // A data file of zeros holds no node: its block's time is not readable.
  dir.Write(database->Where().Relative(database->BlockFilePath(id, kinds::FileKind::BlobData)),
            std::vector<std::uint8_t>(4096, 0));
  timeline::ReadDamage(*database, s, {});
  // The file exists, so the reason is broken nodes and not a missing file, but the damage still
  // covers the block's whole time.
  ASSERT_EQ(s.damaged.size(), 1u);
  EXPECT_EQ(s.damaged[0].time, s.blocks[0].time);
  EXPECT_EQ(s.damaged[0].reason, timeline::DamageReason::BrokenNodes);
}

}  // namespace
}  // namespace merovin::test
