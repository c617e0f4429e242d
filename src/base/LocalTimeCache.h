#pragma once
// Local time without a system call per instant: a zone's offset from UTC
// holds over long spans (between two daylight-saving changes, say), so a
// cache that remembers the offset and the span over which it holds turns
// most conversions into arithmetic. The answers are always those of
// TimeToLocalSysTime.
#include <climits>
#include <cstdint>

#include "base/Time.h"

namespace Tovi {

// The zone's offset at some second and the seconds [first, last] around it
// over which that same offset holds. Empty (first > last) when the system
// cannot convert the second or shows it in a way no offset gives (a leap
// second, "23:59:60").
struct ZoneSpan {
  std::int64_t first = 0;
  std::int64_t last = -1;
  std::int64_t offset = 0;  // local time minus UTC, in seconds

  bool Holds(std::int64_t second) const { return first <= second && second <= last; }
};

// The platform's part (ZoneSpanPosix.cpp; another system's twin beside it).
// The span around `second`, as the system's own conversion gives it.
ZoneSpan FindZoneSpan(std::int64_t second);
// Changes with every ReloadTimeZone, so that caches drop their span.
std::uint32_t ZoneGeneration();

// One cache per thread that converts (see CachedTimeToLocalSysTime).
class LocalTimeCache {
  static constexpr int kMinuteChars = 17;

 public:
  // As TimeToLocalSysTime: non-zero on success, with the same fields.
  int ToLocal(std::int64_t time, SysTime& out);
  // WriteDateTime of ToLocal's answer; writes nothing (returns `out`) where
  // ToLocal fails.
  char* WriteLocal(std::int64_t time, char* out);

 private:
  // The local seconds of a UTC second (the zone's offset added), through
  // the span; false where no offset gives them (ask the system then).
  bool LocalSeconds(std::int64_t second, std::int64_t& local);
  // Fills `out` from local seconds since 1970 (the zone's offset added).
  int BreakDown(std::int64_t local, int milliseconds, SysTime& out);

  ZoneSpan span_;
  std::uint32_t generation_ = 0;
  // The date of the local day last broken down (days since 1970), which
  // the next time usually shares.
  std::int64_t day_ = INT64_MIN;
  SysTime date_;
  // The text "yyyy/MM/dd HH:mm:" of the local minute last written (minutes
  // since 1970), which the next time usually shares: a recording's times
  // follow one another.
  std::int64_t minute_ = INT64_MIN;
  char minuteText_[kMinuteChars];
};

// TimeToLocalSysTime through the calling thread's cache.
int CachedTimeToLocalSysTime(std::int64_t time, SysTime& out);
// The local time's text (WriteDateTime) through the calling thread's
// cache; nothing where the time cannot be shown.
char* CachedWriteLocalTime(std::int64_t time, char* out);

}  // namespace Tovi
