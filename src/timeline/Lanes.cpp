/*
 * Turns a stream's timeline into item lists that a picture can draw and search. MakeLane copies
 * the blocks, events, damage and overlaps into lists, while RecoveredItems builds the list of
 * recovered runs separately for the caller to place. Each list is sorted by start and carries a
 * running latest end, which lets Runs and ItemAt begin at the first item reaching the view and
 * stop at the first one starting after it. Kinds are plain numbers here, and only the rank
 * function passed to Runs gives them an order.
 */
#include "timeline/Lanes.h"

#include <algorithm>
#include <cmath>

namespace merovin::timeline {
namespace {

// Pixel columns a repaint can meet: positions far outside the width are
// held at its edges, so that no conversion to int overflows.
int Column(double x, double width) { return static_cast<int>(std::floor(std::clamp(x, -2.0, width + 2))); }

TimeRange TimeOf(const BlockSpan& b) { return b.time; }
TimeRange TimeOf(const Event& e) { return e.time; }
TimeRange TimeOf(const DamagedTime& d) { return d.time; }
TimeRange TimeOf(const TimeRange& r) { return r; }

}  // namespace

LaneItems::LaneItems(std::vector<LaneItem> items) : items_(std::move(items)) {
  auto earlier = [](const LaneItem& a, const LaneItem& b) { return a.time.start < b.time.start; };
  // Stable, so items with equal starts stay in the order of the list they came from.
  if (!std::is_sorted(items_.begin(), items_.end(), earlier)) std::stable_sort(items_.begin(), items_.end(), earlier);
  reach_.reserve(items_.size());
  std::int64_t reach = INT64_MIN;
  for (LaneItem& item : items_) {
    // An end before its start is raised to the start, so no item has a negative length.
    item.time.end = std::max(item.time.end, item.time.start);
    // Ends 50, 20, 60 give 50, 50, 60: the values never fall, which the binary search in
    // FirstReaching needs.
    reach = std::max(reach, item.time.end);
    reach_.push_back(reach);
  }
}

// Items after the one found may still end before the time; Size() comes back when none reaches it.
std::size_t LaneItems::FirstReaching(std::int64_t time) const {
  return static_cast<std::size_t>(std::lower_bound(reach_.begin(), reach_.end(), time) - reach_.begin());
}

std::vector<PixelRun> LaneItems::Runs(const TimeScale& scale, KindRank rank) const {
  std::vector<PixelRun> runs;
  const double width = scale.Width();
  const int lastColumn = static_cast<int>(std::ceil(width)) - 1;
  const std::int64_t last = scale.End();
  std::optional<PixelRun> run;
  int done = -1;  // the last pixel of the runs pushed; each pixel is in one run
  auto push = [&](const PixelRun& r) {
    runs.push_back(r);
    done = r.x1;
  };
  for (std::size_t i = FirstReaching(scale.Start()); i < items_.size() && items_[i].time.start <= last; ++i) {
    const LaneItem& item = items_[i];
    // Starting past the last pushed pixel keeps runs apart; an item wholly inside pushed pixels
    // ends up with x1 < x0 and is skipped.
    const int x0 = std::max(Column(scale.X(item.time.start), width), done + 1);
    const int x1 = std::min(Column(scale.X(item.time.end), width), lastColumn);
    if (x1 < x0) continue;
    if (!run || x0 > run->x1) {
      if (run) push(*run);
      run = PixelRun{x0, x1, item.kind, 1};
    } else if (item.kind == run->kind) {
      run->x1 = std::max(run->x1, x1);
      ++run->count;
    } else if (rank(item.kind) <= rank(run->kind)) {
      // The run's kind keeps its pixels; the item shows where it reaches past them.
      if (x1 > run->x1) {
        // push moves done to the run's end: a run 10 to 20 met by a weaker item 15 to 30 leaves 21
        // to 30 for the item.
        push(*run);
        run = PixelRun{done + 1, x1, item.kind, 1};
      } else {
        ++run->count;
      }
    } else {
      // The stronger kind takes the pixels it shares with the run.
      if (x0 > run->x0) push(PixelRun{run->x0, x0 - 1, run->kind, run->count});
      // A run 10 to 30 met by a stronger item 15 to 20 splits into 10 to 14, 15 to 20 and this
      // rest, 21 to 30. The rest stays open for later items and starts its count at 0.
      const PixelRun rest{x1 + 1, run->x1, run->kind, 0};
      if (x1 >= run->x1) {
        run = PixelRun{x0, x1, item.kind, 1};
      } else {
        push(PixelRun{x0, x1, item.kind, 1});
        run = rest;
      }
    }
  }
  if (run) runs.push_back(*run);
  return runs;
}

std::optional<std::size_t> LaneItems::ItemAt(const TimeScale& scale, double x, double slack) const {
  const std::int64_t from = scale.TimeAt(std::floor(x) - slack), to = scale.TimeAt(std::floor(x) + 1 + slack);
  std::optional<std::size_t> best;
  double bestDistance = 0;
  for (std::size_t i = FirstReaching(from); i < items_.size() && items_[i].time.start <= to; ++i) {
    const TimeRange& t = items_[i].time;
    // The latest end so far may belong to a longer, earlier item, so each item's own end is
    // checked too.
    if (t.end < from) continue;
    // Whole pixels count: an item from 10.2 to 12.7 spans 10 to 13, so a pointer at 12.9 has
    // distance 0.
    const double left = std::floor(scale.X(t.start)), right = std::floor(scale.X(t.end)) + 1;
    const double distance = x < left ? left - x : x >= right ? x - right : 0;
    if (distance > slack) continue;
    if (!best || distance < bestDistance ||
        (distance == bestDistance && t.Length() < items_[*best].time.Length())) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

std::optional<TimeRange> LaneItems::Hull() const {
  if (items_.empty()) return std::nullopt;
  // The last item need not end last, so the end comes from the running maximum.
  return TimeRange{items_.front().time.start, reach_.back()};
}

// Matches whole values: several bits together rank as another kind unless DominantKind has reduced
// them first.
int RecordingRank(std::uint32_t recType) {
  switch (recType) {
    case records::kRecNormal: return 0;
    case records::kRecMotion: return 2;
    case records::kRecAlarm: return 3;
    default: return 1;
  }
}

// With equal ranks, Runs leaves shared pixels to the run already there.
int SameRank(std::uint32_t) { return 0; }

std::uint32_t DominantKind(std::uint32_t recType) {
  for (std::uint32_t kind : {records::kRecAlarm, records::kRecMotion, records::kRecNormal})
    if (recType & kind) return kind;
  return recType;
}

Lane MakeLane(const StreamTimeline& stream) {
  Lane lane;
  lane.text = stream.text;
  std::vector<LaneItem> items;
  auto take = [&items](const auto& list, auto kindOf) {
    // The vector was moved from by the call before, so it is emptied before reuse.
    items.clear();
    items.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
      items.push_back({TimeOf(list[i]), kindOf(list[i]), static_cast<std::uint32_t>(i)});
    return LaneItems(std::move(items));
  };
  lane.blocks = take(stream.blocks, [](const BlockSpan& b) { return DominantKind(b.recType); });
  lane.events = take(stream.events, [](const Event& e) { return DominantKind(e.recType); });
  lane.damaged = take(stream.damaged, [](const DamagedTime& d) { return static_cast<std::uint32_t>(d.reason); });
  lane.overlaps = take(stream.overlaps, [](const TimeRange&) { return 0u; });
  return lane;
}

// Blocks and recovered runs widen the hull; events, damage and overlaps do not.
std::optional<TimeRange> LanesHull(const std::vector<Lane>& lanes) {
  std::optional<TimeRange> hull;
  for (const Lane& lane : lanes)
    for (const LaneItems* items : {&lane.blocks, &lane.recovered})
      if (const std::optional<TimeRange> h = items->Hull())
        hull = hull ? TimeRange{std::min(hull->start, h->start), std::max(hull->end, h->end)} : *h;
  return hull;
}

// RecoveredItems stores foundBy as a bare number, so reordering the enum would change the kinds;
// this stops the build instead.
static_assert(static_cast<std::size_t>(recover::FoundBy::CarvedBlock) == 0 &&
              static_cast<std::size_t>(recover::FoundBy::CarvedChunk) == 1 &&
              static_cast<std::size_t>(recover::FoundBy::DeletedFile) == 2);

LaneItems RecoveredItems(const std::vector<StreamTimeline>& streams, std::size_t stream,
                         const std::vector<recover::RecoveredRun>& runs) {
  std::vector<LaneItem> items;
  if (stream >= streams.size()) return LaneItems(std::move(items));
  const records::StreamKey& key = streams[stream].key;
  // Stays at the stream itself when no earlier one shares its GUID.
  std::size_t firstOfGuid = stream;
  for (std::size_t i = 0; i < stream; ++i)
    if (streams[i].key.guid.Compare(key.guid) == 0) {
      firstOfGuid = i;
      break;
    }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const recover::RecoveredRun& run = runs[i];
    if (run.stream.guid.Compare(key.guid) != 0) continue;
    // With two streams of one GUID, a run without an index goes to the first only, so it is not
    // drawn twice.
    if (run.indexKnown ? run.stream.index != key.index : firstOfGuid != stream) continue;
    items.push_back({{std::min(run.first, run.last), std::max(run.first, run.last)},
                     static_cast<std::uint32_t>(run.foundBy), static_cast<std::uint32_t>(i)});
  }
  return LaneItems(std::move(items));
}

bool AnyRecovered(const std::vector<Lane>& lanes) {
  return std::any_of(lanes.begin(), lanes.end(), [](const Lane& lane) { return lane.recovered.Size() > 0; });
}

}  // namespace merovin::timeline
