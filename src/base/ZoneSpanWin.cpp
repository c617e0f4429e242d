// The zone spans of LocalTimeCache on Windows: the offset of one second at a
// time from the Windows time-zone rules (TimeToLocalSysTime, TimeWin.cpp),
// so the cache gives exactly what that conversion gives. A span of one
// second saves no conversion; it keeps one code path on both systems.
#include <atomic>

#include "base/Civil.h"
#include "base/LocalTimeCache.h"

namespace Tovi {
namespace {

std::atomic<std::uint32_t> generation{0};

// Seconds whose microseconds still fit a signed 64-bit number.
constexpr std::int64_t kLargestSecond = INT64_MAX / 1000000 - 1;

}  // namespace

ZoneSpan FindZoneSpan(std::int64_t second) {
  if (second > kLargestSecond || second < -kLargestSecond) return {};
  SysTime t{};
  if (!TimeToLocalSysTime(second * 1000000, t)) return {};
  const std::int64_t days = civil::DaysFromCivil(t.wYear, t.wMonth, t.wDay);
  const std::int64_t local = days * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
  return {second, second, local - second};
}

std::uint32_t ZoneGeneration() { return generation.load(std::memory_order_relaxed); }

void ReloadTimeZone() { generation.fetch_add(1, std::memory_order_relaxed); }

}  // namespace Tovi
