#pragma once
// The ticks of a timeline's time axis in local time. The step adapts to the
// scale, from seconds up to thousands of years, and ticks fall on round
// local times: whole minutes, local midnight, the first of a month. Only
// instants whose local year is 1 to 9999 get a tick, and there are never
// more ticks than the width has room for.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "timeline/Scale.h"

namespace merovin::timeline {

struct Tick {
  std::int64_t time = 0;
  double x = 0;
  // "HH:mm:ss", "HH:mm", "yyyy/MM/dd", "yyyy/MM" or "yyyy" by the step; a
  // tick of a step below a day whose date differs from the tick before it
  // (the first one included) shows the date in front: "yyyy/MM/dd HH:mm".
  std::string label;
  bool newDate = false;  // the label shows a date the tick before did not
};

// Ticks at least minSpacing pixels apart across the scale's width.
std::vector<Tick> AxisTicks(const TimeScale& scale, double minSpacing);

// Where the ticks' labels go, for the window and the report alike: each
// centred on its tick (at left + the tick's x), kept between left and right,
// and at least gap after the label before it. A label that would crowd the
// one before is left out.
struct AxisLabel {
  std::size_t tick = 0;  // its index among the ticks
  int x = 0;             // its left edge
  int width = 0;
};
std::vector<AxisLabel> PlaceAxisLabels(const std::vector<Tick>& ticks, int left, int right, int gap,
                                       const std::function<int(const Tick&)>& widthOf);

}  // namespace merovin::timeline
