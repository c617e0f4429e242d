// The zone spans of LocalTimeCache from the C library's own conversion, so
// that the cache gives exactly what localtime_r gives.
#include <atomic>
#include <ctime>
#include <optional>

#include "base/Civil.h"
#include "base/LocalTimeCache.h"

namespace Tovi {
namespace {

std::atomic<std::uint32_t> generation{0};

// Spans are looked for within windows of this many seconds, aligned to
// multiples of it. Two offset changes of a zone lie further apart than a
// window (the closest in the time zone database are four days apart, in
// 1939), so when both ends of a window show one offset, every second
// between does too; when they differ, exactly one change lies between and
// a bisection finds it.
constexpr std::int64_t kWindow = 12 * 3600;

// Local minus UTC at a second, from the broken-down fields (so that a zone
// with leap seconds gives the offset its fields show). None when the second
// cannot be converted or is a leap second.
std::optional<std::int64_t> OffsetAt(std::int64_t second) {
  const std::time_t t = static_cast<std::time_t>(second);
  if (static_cast<std::int64_t>(t) != second) return std::nullopt;
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr || tm.tm_sec > 59) return std::nullopt;
  const std::int64_t days = civil::DaysFromCivil(std::int64_t{tm.tm_year} + 1900, tm.tm_mon + 1, tm.tm_mday);
  return days * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec - second;
}

// The last second from `from` towards `to` (either side) whose offset is
// still `offset`, there being one change between them.
std::int64_t LastWithOffset(std::int64_t from, std::int64_t to, std::int64_t offset) {
  while (from - to > 1 || to - from > 1) {
    const std::int64_t middle = from + (to - from) / 2;
    (OffsetAt(middle) == offset ? from : to) = middle;
  }
  return from;
}

}  // namespace

ZoneSpan FindZoneSpan(std::int64_t second) {
  // A window's two ends cost two conversions and usually settle it.
  const std::int64_t first = civil::FloorDiv(second, kWindow) * kWindow, last = first + kWindow - 1;
  const std::optional<std::int64_t> atFirst = OffsetAt(first);
  const std::optional<std::int64_t> atLast = OffsetAt(last);
  if (atFirst && atFirst == atLast) return {first, last, *atFirst};
  const std::optional<std::int64_t> offset = OffsetAt(second);
  if (!offset) return {};
  return {offset == atFirst ? first : LastWithOffset(second, first, *offset),
          offset == atLast ? last : LastWithOffset(second, last, *offset), *offset};
}

std::uint32_t ZoneGeneration() { return generation.load(std::memory_order_relaxed); }

void ReloadTimeZone() {
  tzset();
  generation.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Tovi
