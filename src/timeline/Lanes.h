#pragma once
// What a picture of the timeline draws, per stream: its blocks, events,
// damaged time and overlaps, each kept by start with the latest end so far,
// so that a repaint visits only what lies in view. What is smaller than a
// pixel is drawn as part of a run of pixels: however many items a stretch
// holds, a lane never needs more runs than its width has pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recover/Recover.h"
#include "timeline/Scale.h"
#include "timeline/Timeline.h"

namespace merovin::timeline {

// An item of a lane: its time, the kind it is drawn in, and its place in
// the list it came from (StreamTimeline::blocks, events, damaged or
// overlaps), for tooltips and clicks.
struct LaneItem {
  TimeRange time;
  std::uint32_t kind = 0;
  std::uint32_t source = 0;
};

// Pixels [x0, x1] (both drawn) in one kind. `count` items fell into it.
struct PixelRun {
  int x0 = 0;
  int x1 = 0;
  std::uint32_t kind = 0;
  std::uint32_t count = 0;
};

// Which kind a pixel shows where items of several kinds meet in it: the
// higher rank wins.
using KindRank = int (*)(std::uint32_t kind);

class LaneItems {
 public:
  LaneItems() = default;
  explicit LaneItems(std::vector<LaneItem> items);

  std::size_t Size() const { return items_.size(); }
  const LaneItem& operator[](std::size_t i) const { return items_[i]; }

  // The runs of pixels the items in view cover, left to right, each pixel
  // in at most one run. An item of no length still covers its pixel.
  std::vector<PixelRun> Runs(const TimeScale& scale, KindRank rank) const;

  // The item at pixel x: one whose pixels hold x, else the nearest within
  // `slack` pixels; a shorter one wins among several (it is the one the
  // pointer picks out from a longer one around it).
  std::optional<std::size_t> ItemAt(const TimeScale& scale, double x, double slack) const;

  // The first and last time of all items; none when there are none.
  std::optional<TimeRange> Hull() const;

 private:
  // The first item whose end reaches `time`; items before it end earlier.
  std::size_t FirstReaching(std::int64_t time) const;

  std::vector<LaneItem> items_;        // by start
  std::vector<std::int64_t> reach_;    // reach_[i]: the latest end among items_[0..i]
};

// nRecType is a set of kind bits (a block's holds those of its chunks): the
// kind it is drawn in is its strongest known bit, alarm over motion over
// normal; a value without a known bit stays itself (another kind).
std::uint32_t DominantKind(std::uint32_t recType);

// Ranks of the recording kinds for blocks and events: alarm over motion over
// other kinds over normal recording.
int RecordingRank(std::uint32_t recType);
// Every kind the same; for lists of one kind.
int SameRank(std::uint32_t kind);

// A stream's timeline as a picture draws it.
struct Lane {
  std::string text;
  LaneItems blocks;    // kind: DominantKind(nRecType)
  LaneItems events;    // kind: DominantKind(nRecType)
  LaneItems damaged;   // kind: DamageReason
  LaneItems overlaps;  // kind 0
  LaneItems recovered; // kind: how it was found (recover::FoundBy); source: into the runs given
};

Lane MakeLane(const StreamTimeline& stream);

// The recovered runs that belong in a stream's lane: those of its GUID and
// index, and those of its GUID alone (found without a block header, so
// without an index) when the stream is the first of the lanes with that
// GUID; each item's source is its place in `runs`.
LaneItems RecoveredItems(const std::vector<StreamTimeline>& streams, std::size_t stream,
                         const std::vector<recover::RecoveredRun>& runs);
bool AnyRecovered(const std::vector<Lane>& lanes);

// The hull of all lanes' blocks; none when no lane has one.
std::optional<TimeRange> LanesHull(const std::vector<Lane>& lanes);

}  // namespace merovin::timeline
