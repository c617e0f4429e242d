// What a picture of the timeline is drawn from: the scale (zoom, pan and
// their bounds), the time axis's ticks, the pixel runs that aggregate what
// is smaller than a pixel, hit testing, and the chunk a click leads to.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>
#include <tuple>

#include "database/Database.h"
#include "mkdb/Database.h"
#include "support/TempDir.h"
#include "timeline/Axis.h"
#include "timeline/Lanes.h"
#include "timeline/Picture.h"
#include "timeline/Scale.h"
#include "timeline/Timeline.h"
#include "views/ChunkWalk.h"
#ifndef _WIN32
#include "support/ZoneScope.h"
#endif

namespace merovin::test {
namespace {

using timeline::LaneItem;
using timeline::LaneItems;
using timeline::PixelRun;
using timeline::TimeRange;
using timeline::TimeScale;

constexpr std::int64_t kS = 1000000;
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t k2026 = 1772323200000000;  // 2026-03-01 00:00:00 UTC
constexpr std::uint32_t kNormal = records::kRecNormal, kMotion = records::kRecMotion, kAlarm = records::kRecAlarm;

TEST(TimelineScale, ZoomKeepsTheTimeUnderThePointerWithinTheClock) {
  const TimeScale scale(k2026, 3600.0 * kS, 1000);
  for (double factor : {2.0, 0.5, 1.25, 1e6, 1e-6})
    for (double x : {0.0, 123.0, 999.0}) {
      const TimeScale zoomed = scale.Zoomed(factor, x);
      if (zoomed.Span() == timeline::kMinSpan || zoomed.Span() == timeline::kMaxSpan) continue;
      EXPECT_NEAR(static_cast<double>(zoomed.TimeAt(x) - scale.TimeAt(x)), 0, 2) << factor << " at " << x;
    }
  // Held at two seconds across the width and at the whole clock.
  EXPECT_EQ(scale.Zoomed(1e12, 500).Span(), timeline::kMinSpan);
  const TimeScale whole = scale.Zoomed(1e-12, 500);
  EXPECT_EQ(whole.Span(), timeline::kMaxSpan);
  EXPECT_EQ(whole.Start(), kMin);
  // Panning stops at the clock's ends; positions stay finite.
  EXPECT_EQ(TimeScale(kMax, 10.0 * kS, 100).Panned(1e9).End(), TimeScale(kMax, 10.0 * kS, 100).End());
  EXPECT_EQ(TimeScale(kMin, 10.0 * kS, 100).Panned(-1e9).Start(), kMin);
  EXPECT_TRUE(std::isfinite(whole.X(kMax)) && std::isfinite(whole.X(kMin)));
  EXPECT_EQ(whole.TimeAt(-1e30), kMin);
  EXPECT_GT(whole.TimeAt(1e30), kMax - 2048);
}

TEST(TimelineScale, FitShowsTheHullWithAMargin) {
  const TimeScale fit = TimeScale::Fit({k2026, k2026 + 100 * kS}, 800);
  EXPECT_LT(fit.Start(), k2026);
  EXPECT_GT(fit.End(), k2026 + 100 * kS);
  EXPECT_LT(fit.Span(), 120.0 * kS);
  // An instant gets a minute around it; the whole clock stays the whole clock.
  EXPECT_EQ(TimeScale::Fit({k2026, k2026}, 800).Span(), 60.0 * kS);
  EXPECT_EQ(TimeScale::Fit({kMin, kMax}, 800).Start(), kMin);
  EXPECT_EQ(TimeScale::Fit({kMin, kMax}, 800).Span(), timeline::kMaxSpan);
}

// The ticks' invariants for any scale: left to right inside the width, no
// more than the width has room for, labels present.
void ExpectTidyTicks(const std::vector<timeline::Tick>& ticks, const TimeScale& scale, double spacing) {
  EXPECT_LE(ticks.size(), static_cast<std::size_t>(scale.Width() / spacing) + 2);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_GE(ticks[i].x, 0);
    EXPECT_LE(ticks[i].x, scale.Width());
    EXPECT_FALSE(ticks[i].label.empty());
    if (i > 0) {
      EXPECT_GT(ticks[i].time, ticks[i - 1].time);
    }
  }
}

TEST(TimelineAxis, TheStepAdaptsFromSecondsToYearsAndFallsOnRoundTimes) {
  struct Case {
    double span;            // seconds across 1,000 pixels
    std::int64_t multiple;  // every tick's time (UTC here) is a multiple of it, in seconds
    const char* first;      // the first tick's label
    const char* second;     // the second one's
  };
  const Case cases[] = {
      {10, 1, "2026/03/01 00:00:01", "00:00:02"},
      {600, 60, "2026/03/01 00:01", "00:02"},
      {86400, 7200, "2026/03/01 02:00", "04:00"},
      {10 * 86400, 86400, "2026/03/02", "2026/03/03"},
      {60 * 86400, 86400, "2026/03/02", "2026/03/09"},  // weeks, from Mondays
      {3 * 365 * 86400.0, 86400, "2026/04", "2026/07"},
      {200 * 365 * 86400.0, 86400, "2040", "2060"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    const TimeScale scale(k2026 + 1, c.span * kS, 1000);
    const std::vector<timeline::Tick> ticks = timeline::AxisTicks(scale, 80);
    ExpectTidyTicks(ticks, scale, 80);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_GE(ticks[1].x - ticks[0].x, 80 * 0.9);
    for (const timeline::Tick& t : ticks) EXPECT_EQ(t.time % (c.multiple * kS), 0) << t.label;
    EXPECT_EQ(ticks[0].label, c.first);
    EXPECT_EQ(ticks[1].label, c.second);
  }
}

// Labels never crowd one another nor leave the plot, whatever the scale, the
// width (narrower than a label too) and the labels' widths; the first tick's
// label, which shows the date in front, is never the one left out.
TEST(TimelineAxis, LabelsKeepTheirDistanceAndStayInsideThePlot) {
  const int kCharWidth = 7, kGap = 12, kLeft = 150;
  const auto widthOf = [&](const timeline::Tick& tick) {
    return static_cast<int>(tick.label.size()) * (tick.newDate ? kCharWidth + 1 : kCharWidth);
  };
  for (const double span : {2.0, 90.0, 3600.0, 86400.0 * 3, 86400.0 * 400, 86400.0 * 365 * 300})
    for (const int width : {8, 60, 300, 910, 2400}) {
      SCOPED_TRACE(std::to_string(span) + " s over " + std::to_string(width) + " px");
      const TimeScale scale(k2026 + 1, span * kS, width);
      const std::vector<timeline::Tick> ticks = timeline::AxisTicks(scale, 20 * kCharWidth * 0.6);
      const int right = kLeft + width - 1;
      const std::vector<timeline::AxisLabel> labels = timeline::PlaceAxisLabels(ticks, kLeft, right, kGap, widthOf);
      if (!ticks.empty()) {
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().tick, 0u);
      }
      for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_GE(labels[i].x, kLeft);
        EXPECT_LE(labels[i].x, std::max(kLeft, right - labels[i].width));
        if (i > 0) {
          EXPECT_GE(labels[i].x, labels[i - 1].x + labels[i - 1].width + kGap) << ticks[labels[i].tick].label;
        }
      }
    }
}

TEST(TimelineAxis, AnyScaleGivesFewTicksAndOnlyInYearsOneTo9999) {
  const TimeScale scales[] = {
      TimeScale(kMin, timeline::kMaxSpan, 1000),  // the whole clock
      TimeScale(0, 1e18, 1000),                   // 10^18 microseconds
      TimeScale(kMax, 2.0 * kS, 1000),            // the last seconds of the clock
      TimeScale(kMin, 2.0 * kS, 1),               // one pixel wide
  };
  for (const TimeScale& scale : scales) {
    const std::vector<timeline::Tick> ticks = timeline::AxisTicks(scale, 80);
    ExpectTidyTicks(ticks, scale, 80);
    for (const timeline::Tick& t : ticks) EXPECT_GE(t.time, -62135596800 * kS) << t.label;  // year 1
  }
  // 10^18 microseconds are about 31,700 years: the years 1 to 9999 get a few ticks.
  EXPECT_FALSE(timeline::AxisTicks(TimeScale(-62135596800 * kS, 1e18, 1000), 80).empty());
}

#ifndef _WIN32
TEST(TimelineAxis, TicksFallOnRoundLocalTimesAcrossOffsetChanges) {
  struct Case {
    const char* zone;
    std::int64_t from;  // UTC
    double span;        // seconds
  };
  const Case cases[] = {
      {"Europe/Berlin", 1774746000 - 3 * 86400, 8 * 86400},  // 2026-03-29: 02:00 becomes 03:00
      {"Europe/Berlin", 1774746000 - 7200, 5 * 3600},
      {"Asia/Kathmandu", 1772323200, 12 * 3600},           // +05:45
      {"Australia/Lord_Howe", 1775318400 - 86400, 3 * 86400},  // 2026-04-05: half an hour back
  };
  for (const Case& c : cases) {
    if (!ZoneInstalled(c.zone)) GTEST_SKIP() << c.zone << " is not installed";
    SCOPED_TRACE(c.zone);
    ZoneScope zone(c.zone);
    const TimeScale scale(c.from * kS, c.span * kS, 1000);
    const std::vector<timeline::Tick> ticks = timeline::AxisTicks(scale, 60);
    ExpectTidyTicks(ticks, scale, 60);
    ASSERT_GE(ticks.size(), 4u);
    for (const timeline::Tick& t : ticks) {
      const std::time_t second = static_cast<std::time_t>(t.time / kS);
      std::tm local{};
      localtime_r(&second, &local);
      // Whole half hours of local time (every step these spans take is);
      // in Kathmandu, UTC's would fall at a quarter past or to.
      EXPECT_EQ(local.tm_min % 30, 0) << t.label;
      EXPECT_EQ(local.tm_sec, 0) << t.label;
    }
  }
}
#endif

LaneItems Items(std::vector<LaneItem> items) { return LaneItems(std::move(items)); }

// Runs must be in order, each pixel in one run at most, inside the width.
void ExpectTidyRuns(const std::vector<PixelRun>& runs, double width) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_LE(runs[i].x0, runs[i].x1);
    EXPECT_GE(runs[i].x0, 0);
    EXPECT_LT(runs[i].x1, width);
    if (i > 0) {
      EXPECT_GT(runs[i].x0, runs[i - 1].x1);
    }
  }
}

TEST(TimelineLanes, RunsJoinWhatSharesPixelsAndTheStrongerKindShows) {
  const TimeScale scale(0, 100.0 * kS, 100);  // a second a pixel
  struct Case {
    const char* what;
    std::vector<LaneItem> items;
    std::vector<PixelRun> runs;
  };
  auto run = [](int x0, int x1, std::uint32_t kind, std::uint32_t count) { return PixelRun{x0, x1, kind, count}; };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"touching, one kind", {{{0, 10 * kS}, kNormal, 0}, {{10 * kS, 20 * kS}, kNormal, 1}}, {run(0, 20, kNormal, 2)}},
      {"apart", {{{0, 10 * kS}, kNormal, 0}, {{30 * kS, 40 * kS}, kNormal, 1}},
       {run(0, 10, kNormal, 1), run(30, 40, kNormal, 1)}},
      {"an instant still takes its pixel", {{{5 * kS, 5 * kS}, kNormal, 0}}, {run(5, 5, kNormal, 1)}},
      {"an end before the start: the start's pixel", {{{7 * kS, 2 * kS}, kMotion, 0}}, {run(7, 7, kMotion, 1)}},
      {"an alarm within normal recording takes its pixels",
       {{{0, 50 * kS}, kNormal, 0}, {{20 * kS + 1, 20 * kS + 2}, kAlarm, 1}},
       {run(0, 19, kNormal, 1), run(20, 20, kAlarm, 1), run(21, 50, kNormal, 0)}},
      {"a weaker kind shows only past the stronger",
       {{{0, 10 * kS}, kAlarm, 0}, {{5 * kS, 15 * kS}, kNormal, 1}}, {run(0, 10, kAlarm, 1), run(11, 15, kNormal, 1)}},
      {"outside the view, on both sides",
       {{{kMin, -2 * kS}, kNormal, 0}, {{200 * kS, kMax}, kNormal, 1}}, {}},
      {"across the whole clock: held to the width", {{{kMin, kMax}, kNormal, 0}}, {run(0, 99, kNormal, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PixelRun> runs = Items(c.items).Runs(scale, timeline::RecordingRank);
    ExpectTidyRuns(runs, scale.Width());
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].x0, c.runs[i].x0) << i;
      EXPECT_EQ(runs[i].x1, c.runs[i].x1) << i;
      EXPECT_EQ(runs[i].kind, c.runs[i].kind) << i;
      EXPECT_EQ(runs[i].count, c.runs[i].count) << i;
    }
  }
}

TEST(TimelineLanes, ManyItemsBelowAPixelNeverMakeMoreRunsThanPixels) {
  // 100,000 one-second blocks, every seventh of another kind, across 1,000
  // pixels: far more items than pixels, and alternating kinds.
  std::vector<LaneItem> items;
  for (std::uint32_t i = 0; i < 100000; ++i)
    items.push_back({{k2026 + i * kS, k2026 + (i + 1) * kS - 1}, i % 7 == 3 ? kAlarm : i % 5 == 0 ? 0x40u : kNormal, i});
  const LaneItems lane = Items(std::move(items));
  for (const TimeScale& scale : {TimeScale(k2026, 1e5 * kS, 1000), TimeScale(k2026 + 500 * kS, 3000.0 * kS, 1000)}) {
    const std::vector<PixelRun> runs = lane.Runs(scale, timeline::RecordingRank);
    ExpectTidyRuns(runs, scale.Width());
    EXPECT_LE(runs.size(), 1000u);
    std::uint64_t counted = 0;
    for (const PixelRun& r : runs) counted += r.count;
    EXPECT_GT(counted, 0u);
    // Where every pixel holds an alarm block, every pixel shows alarm.
    if (scale.Span() == 1e5 * kS) {
      for (const PixelRun& r : runs) EXPECT_EQ(r.kind, kAlarm);
    }
  }
  EXPECT_EQ(*lane.Hull(), (TimeRange{k2026, k2026 + 100000 * kS - 1}));
}

TEST(TimelineLanes, ThePointerPicksTheItemUnderItOrTheNearestThinOne) {
  const TimeScale scale(0, 100.0 * kS, 100);
  const LaneItems lane = Items({{{0, 60 * kS}, kNormal, 10},
                                {{20 * kS, 21 * kS}, kAlarm, 11},  // inside the long one
                                {{80 * kS, 80 * kS}, kMotion, 12}});
  struct Case {
    double x;
    std::optional<std::uint32_t> source;
  };
  const Case cases[] = {{5, 10}, {20.5, 11}, {61.5, 10}, {78.5, 12}, {82.5, 12}, {70, std::nullopt}, {95, std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<std::size_t> at = lane.ItemAt(scale, c.x, 3);
    ASSERT_EQ(at.has_value(), c.source.has_value()) << c.x;
    if (at) {
      EXPECT_EQ(lane[*at].source, *c.source) << c.x;
    }
  }
}

TEST(TimelineLanes, KindsOfABlocksSetOfKindBits) {
  struct Case {
    std::uint32_t recType;
    std::uint32_t dominant;
    const char* text;
  };
  const Case cases[] = {
      {kNormal, kNormal, "normal"},
      {kNormal | kMotion, kMotion, "normal + motion"},
      {kNormal | kMotion | kAlarm, kAlarm, "normal + motion + alarm"},
      {0x40, 0x40, "0x00000040"},
      {kMotion | 0x40, kMotion, "motion + 0x00000040"},
      {0, 0, "0x00000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeline::DominantKind(c.recType), c.dominant) << c.text;
    EXPECT_EQ(timeline::KindsText(c.recType), c.text);
  }
}

// Recovered runs go to their stream's lane (a run knowing only its GUID to
// the first lane of that GUID), drawn in a colour for each way they were
// found, which the legend names as the manifest does.
TEST(TimelineLanes, RecoveredRunsFindTheirLaneAndSayHowTheyWereFound) {
  Tovi::Guid g1, g2, g3;
  ASSERT_TRUE(Tovi::Guid::Parse("{11111111-0000-0000-0000-000000000001}", g1));
  ASSERT_TRUE(Tovi::Guid::Parse("{22222222-0000-0000-0000-000000000002}", g2));
  ASSERT_TRUE(Tovi::Guid::Parse("{33333333-0000-0000-0000-000000000003}", g3));
  std::vector<timeline::StreamTimeline> streams(3);
  streams[0].key = {g1, 0}, streams[1].key = {g1, 1}, streams[2].key = {g2, 0};
  using recover::FoundBy;
  auto run = [](Tovi::Guid guid, std::uint8_t index, bool known, FoundBy how, std::int64_t first) {
    recover::RecoveredRun r;
    r.stream = {guid, index}, r.indexKnown = known, r.foundBy = how;
    r.first = first, r.last = first + 60 * kS, r.chunks = 3;
    return r;
  };
  const std::vector<recover::RecoveredRun> runs = {
      run(g1, 1, true, FoundBy::CarvedBlock, k2026), run(g1, 7, false, FoundBy::CarvedChunk, k2026 + 100 * kS),
      run(g2, 0, true, FoundBy::DeletedFile, k2026 - 100 * kS), run(g3, 0, false, FoundBy::CarvedChunk, k2026),
      run(g2, 1, true, FoundBy::CarvedBlock, k2026)};
  // Lane by lane: the runs it draws (their places in `runs`).
  const std::vector<std::vector<std::uint32_t>> expected = {{1}, {0}, {2}};
  std::vector<timeline::Lane> lanes(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    lanes[i].recovered = timeline::RecoveredItems(streams, i, runs);
    std::vector<std::uint32_t> got;
    for (std::size_t j = 0; j < lanes[i].recovered.Size(); ++j) {
      const LaneItem& item = lanes[i].recovered[j];
      got.push_back(item.source);
      EXPECT_EQ(item.kind, static_cast<std::uint32_t>(runs[item.source].foundBy));
      EXPECT_EQ(item.time, (TimeRange{runs[item.source].first, runs[item.source].last}));
    }
    EXPECT_EQ(got, expected[i]) << i;
  }
  EXPECT_TRUE(timeline::AnyRecovered(lanes));
  EXPECT_FALSE(timeline::AnyRecovered(std::vector<timeline::Lane>(2)));
  // Fit All reaches the recovered runs where no block lies.
  EXPECT_EQ(timeline::LanesHull(lanes), (TimeRange{k2026 - 100 * kS, k2026 + 160 * kS}));

  // Each way its own colour, none a recording kind's or damage's; the legend
  // says it in the manifest's words.
  std::set<std::tuple<int, int, int>> colours;
  for (const timeline::LegendEntry& e : timeline::kLegendKinds) {
    const timeline::Rgb c = timeline::KindRgb(e.recType);
    colours.insert({c.r, c.g, c.b});
  }
  colours.insert({timeline::kDamageRgb.r, timeline::kDamageRgb.g, timeline::kDamageRgb.b});
  for (const FoundBy how : {FoundBy::CarvedBlock, FoundBy::CarvedChunk, FoundBy::DeletedFile}) {
    const auto at = static_cast<std::uint32_t>(how);
    const timeline::Rgb c = timeline::RecoveredRgb(at);
    EXPECT_TRUE(colours.insert({c.r, c.g, c.b}).second) << at;
    EXPECT_NE(std::string(timeline::kLegendRecovered[at].text).find(recover::FoundByText(how)), std::string::npos);
  }
}

// The whole nodes of a data file: position and time.
std::vector<std::pair<std::uint64_t, std::int64_t>> NodesOf(const std::string& path) {
  struct Collect : ChunkVisitor {
    std::vector<std::pair<std::uint64_t, std::int64_t>> nodes;
    bool OnNode(const WalkedNode& node) override {
      if (node.state == NodeState::Whole)
        nodes.emplace_back(node.start, records::GetS64(node.row.data(), records::ChunkNode::Time));
      return true;
    }
  } collect;
  Tovi::FileIo file;
  if (!file.Open(path)) return {};
  const BlockHeader header = ReadBlockHeader(file);
  WalkChunks(file, header, collect);
  return collect.nodes;
}

TEST(TimelineDetail, AClickFindsTheChunkNearestItsTimeAndAReadCanBeCancelled) {
  TempDir dir;
  mkdb::Options options;
  options.streams = 1;
  options.blocks = 3;
  options.nodes = 20;
  mkdb::DatabaseSummary summary;
  std::string error;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  const std::optional<db::Database> database = db::Database::Open(dir.Join(summary.schemaFile));
  ASSERT_TRUE(database);
  timeline::Timeline line = timeline::BuildOverview(*database, {});
  ASSERT_EQ(line.streams.size(), 1u);
  timeline::StreamTimeline& stream = line.streams[0];
  ASSERT_EQ(stream.blocks.size(), 3u);

  const std::string data = database->BlockFilePath(stream.blocks[1].id, kinds::FileKind::BlobData);
  const auto nodes = NodesOf(data);
  ASSERT_EQ(nodes.size(), 20u);
  EXPECT_EQ(timeline::NearestChunk(data, nodes[7].second + 1), nodes[7].first);
  EXPECT_EQ(timeline::NearestChunk(data, nodes[7].second - 1), nodes[7].first);
  EXPECT_EQ(timeline::NearestChunk(data, kMin), nodes.front().first);
  EXPECT_EQ(timeline::NearestChunk(data, kMax), nodes.back().first);
  EXPECT_EQ(timeline::NearestChunk(dir.Join("no such file.bdt"), 0), std::nullopt);

  std::atomic<bool> cancel{true};
  int blocksRead = 0;
  timeline::ReadControl control{&cancel, [&] { ++blocksRead; }};
  timeline::ReadDamage(*database, stream, {}, control);
  timeline::ReadEvents(*database, stream, {}, control);
  EXPECT_EQ(blocksRead, 2);  // one block each, then the read stops
  cancel = false;
  blocksRead = 0;
  timeline::ReadDamage(*database, stream, {}, control);
  EXPECT_EQ(blocksRead, 3);
}

}  // namespace
}  // namespace merovin::test
