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

// How far a span reaches from the second asked for, each way. Two offset
// changes of a zone lie further apart than this (the closest in the time
// zone database are days apart), so when both ends of a reach show the
// second's offset, every second between does too; when one end differs,
// exactly one change lies between and a bisection finds it.
constexpr std::int64_t kReach = 6 * 3600;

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

// The farthest second from `from`, at most kReach away in the direction of
// `step` (+1 or -1), up to which the offset stays `offset`.
std::int64_t Reach(std::int64_t from, std::int64_t step, std::int64_t offset) {
  std::int64_t good = from, bad = from + step * kReach;
  if (OffsetAt(bad) == offset) return bad;
  while ((bad - good) * step > 1) {
    const std::int64_t middle = good + (bad - good) / 2;
    (OffsetAt(middle) == offset ? good : bad) = middle;
  }
  return good;
}

}  // namespace

ZoneSpan FindZoneSpan(std::int64_t second) {
  const std::optional<std::int64_t> offset = OffsetAt(second);
  if (!offset) return {};
  return {Reach(second, -1, *offset), Reach(second, +1, *offset), *offset};
}

std::uint32_t ZoneGeneration() { return generation.load(std::memory_order_relaxed); }

void ReloadTimeZone() {
  tzset();
  generation.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Tovi
