#pragma once
// A span of recording time in microseconds. Times may be any 64-bit values,
// so lengths are worked out without overflow: a length that does not fit a
// signed 64-bit number is held at its largest value.
#include <cstdint>
#include <limits>
#include <vector>

namespace merovin::timeline {

struct TimeRange {
  std::int64_t start = 0;
  std::int64_t end = 0;  // never before start

  std::int64_t Length() const;
  bool operator==(const TimeRange&) const = default;
};

// b - a for a <= b, held at INT64_MAX.
std::int64_t Distance(std::int64_t a, std::int64_t b);
// a + d for d >= 0, held at INT64_MAX.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t d);
// The sum of the ranges' lengths, held at INT64_MAX.
std::int64_t TotalLength(const std::vector<TimeRange>& ranges);

// Ranges sorted by start and merged where they overlap, touch or lie at most
// bridge microseconds apart (bridge 0: only overlapping or touching ones).
std::vector<TimeRange> MergeRanges(std::vector<TimeRange> ranges, std::int64_t bridge);

// The spaces between sorted, merged ranges that are longer than minLength.
std::vector<TimeRange> SpacesBetween(const std::vector<TimeRange>& merged, std::int64_t minLength);

// The part of r inside window; false when nothing of r lies inside (a range
// that only touches an edge from outside included). A range of no length
// counts as inside when it lies within the window, its edges included.
bool Clip(TimeRange& r, const TimeRange& window);
// The same for a range whose ends are instants that hold something (a
// block's first and last chunk, an event's first and last entry): one that
// touches the window at an edge keeps that instant, as --from and --to
// include both ends.
bool ClipKeepingEnds(TimeRange& r, const TimeRange& window);

inline constexpr TimeRange kAllTime{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};

}  // namespace merovin::timeline
