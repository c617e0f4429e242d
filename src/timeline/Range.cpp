/*
 * Arithmetic on spans of microseconds that stops at the 64-bit limit instead of wrapping.
 * MergeRanges makes the sorted, disjoint list that SpacesBetween relies on. The two clips cut a
 * range to a window and differ only in whether a longer range touching the edge counts.
 */
#include "timeline/Range.h"

#include <algorithm>

namespace merovin::timeline {

std::int64_t Distance(std::int64_t a, std::int64_t b) {
  if (b <= a) return 0;
  // Unsigned subtraction is exact even where b - a would overflow as signed: from INT64_MIN to
  // INT64_MAX it gives 2^64 - 1, which is then held at INT64_MAX.
  const std::uint64_t d = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  return d > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
             ? std::numeric_limits<std::int64_t>::max()
             : static_cast<std::int64_t>(d);
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t d) {
  // Compares a with the room left, since a + d could itself overflow; a negative d would overflow
  // this subtraction instead.
  return a > std::numeric_limits<std::int64_t>::max() - d ? std::numeric_limits<std::int64_t>::max() : a + d;
}

std::int64_t TimeRange::Length() const { return Distance(start, end); }

std::int64_t TotalLength(const std::vector<TimeRange>& ranges) {
  std::int64_t total = 0;
  for (const TimeRange& r : ranges) total = SaturatingAdd(total, r.Length());
  return total;
}

std::vector<TimeRange> MergeRanges(std::vector<TimeRange> ranges, std::int64_t bridge) {
  // Recordings mostly come in time order: sort only when they do not.
  auto earlier = [](const TimeRange& a, const TimeRange& b) { return a.start < b.start; };
  if (!std::is_sorted(ranges.begin(), ranges.end(), earlier)) std::sort(ranges.begin(), ranges.end(), earlier);
  std::vector<TimeRange> merged;
  for (const TimeRange& r : ranges) {
    // With bridge 5, [0, 10] and [15, 20] become [0, 20], while a start at 16 opens a new range.
    // The max keeps the longer end when r lies inside the range before it.
    if (!merged.empty() && r.start <= SaturatingAdd(merged.back().end, bridge))
      merged.back().end = std::max(merged.back().end, r.end);
    else
      merged.push_back(r);
  }
  return merged;
}

std::vector<TimeRange> SpacesBetween(const std::vector<TimeRange>& merged, std::int64_t minLength) {
  std::vector<TimeRange> spaces;
  for (std::size_t i = 1; i < merged.size(); ++i) {
    const TimeRange space{merged[i - 1].end, merged[i].start};
    // Strictly longer, to agree with MergeRanges: a space of exactly the bridge was closed there.
    if (space.end > space.start && space.Length() > minLength) spaces.push_back(space);
  }
  return spaces;
}

bool Clip(TimeRange& r, const TimeRange& window) {
  // A range that only touches the window's edge from outside has nothing in it.
  if (r.start < r.end && (r.end == window.start || r.start == window.end)) return false;
  return ClipKeepingEnds(r, window);
}

bool ClipKeepingEnds(TimeRange& r, const TimeRange& window) {
  // Strict comparisons let a touching range through as an instant: [0, 10] in the window [10, 20]
  // becomes [10, 10]. On false, r is left unchanged.
  if (r.end < window.start || r.start > window.end) return false;
  r.start = std::max(r.start, window.start);
  r.end = std::min(r.end, window.end);
  return true;
}

}  // namespace merovin::timeline
