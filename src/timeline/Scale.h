#pragma once
// Which stretch of time a picture of the timeline shows across how many
// pixels, and where an instant falls on it. Times are any 64-bit values and
// the stretch may be as long as the whole clock, so positions are worked out
// in floating point and every way back to a time is held within the clock.
#include <cstdint>

#include "timeline/Range.h"

namespace merovin::timeline {

// The shortest stretch a picture shows: two seconds, the axis's finest ticks.
inline constexpr double kMinSpan = 2e6;
// The longest: the whole clock.
inline constexpr double kMaxSpan = 18446744073709551616.0;

class TimeScale {
 public:
  TimeScale() = default;
  // Shows [start, start + span) across width pixels; the span is held
  // within [kMinSpan, kMaxSpan] and the stretch within the clock.
  TimeScale(std::int64_t start, double span, double width);

  // The stretch of the ranges' hull with a margin on both sides; a hull of
  // no length shows a minute around it. The default stretch when empty.
  static TimeScale Fit(const TimeRange& hull, double width);

  std::int64_t Start() const { return start_; }
  double Span() const { return span_; }
  double Width() const { return width_; }
  std::int64_t End() const;

  // The pixel position of a time; may lie outside [0, width).
  double X(std::int64_t time) const;
  // The time at a pixel position, held within the clock.
  std::int64_t TimeAt(double x) const;
  // Microseconds per pixel.
  double PerPixel() const { return span_ / width_; }

  // Zoomed by factor (above 1: closer) about pixel x, so that the time
  // under x stays there.
  TimeScale Zoomed(double factor, double x) const;
  // Moved so that what was at pixel dx is at 0 (positive: later).
  TimeScale Panned(double dx) const;
  // The same stretch across another width.
  TimeScale Resized(double width) const;

  bool operator==(const TimeScale&) const = default;

 private:
  std::int64_t start_ = 0;
  double span_ = 3600e6;
  double width_ = 1;
};

// A time in floating point, held within the clock.
std::int64_t ClampToTime(double time);

}  // namespace merovin::timeline
