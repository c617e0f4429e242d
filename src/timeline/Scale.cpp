/*
 * Maps times to pixels and back for one stretch of time. Zooming, panning and resizing leave the
 * object as it is and return another scale. The constructor holds span and width at or above their
 * minimums, so the divisions by them need no check for zero, and computed times pass through
 * ClampToTime.
 */
#include "timeline/Scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace merovin::timeline {
namespace {

constexpr double kMinWidth = 1;
// The latest start that still leaves the span inside the clock.
double LatestStart(double span) { return 9223372036854775807.0 - span; }

}  // namespace

std::int64_t ClampToTime(double time) {
  // 2^63 itself is not a 64-bit value; the largest double below it is.
  constexpr double kLast = 9223372036854774784.0;
  // NaN fails both comparisons below, and casting it or an out-of-range value to an integer is
  // undefined, so these cases must be settled before the cast.
  if (std::isnan(time)) return 0;
  if (time <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  if (time >= kLast) return static_cast<std::int64_t>(kLast);
  return static_cast<std::int64_t>(std::floor(time));
}

TimeScale::TimeScale(std::int64_t start, double span, double width)
    : span_(std::clamp(std::isnan(span) ? kMinSpan : span, kMinSpan, kMaxSpan)),
      width_(std::max(std::isnan(width) ? kMinWidth : width, kMinWidth)) {
  // Uses the span already clamped above. At kMaxSpan the latest start is -2^63, so whatever start
  // was given, the whole clock is shown.
  start_ = ClampToTime(std::min(static_cast<double>(start), LatestStart(span_)));
}

TimeScale TimeScale::Fit(const TimeRange& hull, double width) {
  // Each end is converted before subtracting, as the integer difference of two far-apart times
  // could overflow.
  const double length = static_cast<double>(hull.end) - static_cast<double>(hull.start);
  if (!(length > 0)) return TimeScale(ClampToTime(static_cast<double>(hull.start) - 30e6), 60e6, width);
  // A twentieth of the length on each side, so that the ends stay in view.
  const double margin = length / 20;
  // A hull of 100 seconds starts 5 seconds early and spans 110.
  return TimeScale(ClampToTime(static_cast<double>(hull.start) - margin), length + 2 * margin, width);
}

std::int64_t TimeScale::End() const { return ClampToTime(static_cast<double>(start_) + span_); }

double TimeScale::X(std::int64_t time) const {
  return (static_cast<double>(time) - static_cast<double>(start_)) / span_ * width_;
}

std::int64_t TimeScale::TimeAt(double x) const {
  return ClampToTime(static_cast<double>(start_) + x / width_ * span_);
}

TimeScale TimeScale::Zoomed(double factor, double x) const {
  // Written as a negation so that a NaN factor is refused too.
  if (!(factor > 0)) return *this;
  // Clamped before the start is worked out from it; otherwise the time under x would drift once
  // the zoom reaches a limit.
  const double span = std::clamp(span_ / factor, kMinSpan, kMaxSpan);
  const double at = static_cast<double>(start_) + x / width_ * span_;
  // With 100 seconds over 1000 pixels, factor 2 at x 250 holds the instant 25 seconds in: the new
  // span is 50, so the start moves 12.5 seconds later.
  return TimeScale(ClampToTime(at - x / width_ * span), span, width_);
}

TimeScale TimeScale::Panned(double dx) const {
  return TimeScale(ClampToTime(static_cast<double>(start_) + dx / width_ * span_), span_, width_);
}

TimeScale TimeScale::Resized(double width) const { return TimeScale(start_, span_, width); }

}  // namespace merovin::timeline
