/*
 * Converts UTC microseconds to local fields or text, reusing what the previous call worked out. A
 * time is floored to its second, LocalSeconds adds the zone's offset from the remembered span, and
 * BreakDown splits the result using the remembered date. WriteLocal also keeps the text of the
 * last minute. Where no offset fits, both conversions fall back on TimeToLocalSysTime.
 */
#include "base/LocalTimeCache.h"

#include <cstring>

#include "base/Civil.h"

namespace Tovi {
namespace {

constexpr std::int64_t kDay = 86400;
// Seconds beyond which no zone's local time can fall within the years 1 to
// 9999 (offsets stay well within a day): such instants fail at once.
constexpr std::int64_t kFirstSecond = civil::DaysFromCivil(1, 1, 1) * kDay - 2 * kDay;
constexpr std::int64_t kLastSecond = civil::DaysFromCivil(10000, 1, 1) * kDay + 2 * kDay;

// One cache per thread, so its members need no lock.
LocalTimeCache& ThreadCache() {
  thread_local LocalTimeCache cache;
  return cache;
}

}  // namespace

int LocalTimeCache::BreakDown(std::int64_t local, int milliseconds, SysTime& out) {
  // Floored, not truncated, so times before 1970 work: local -1 gives day -1 and second 86399,
  // which is 23:59:59.
  const std::int64_t days = civil::FloorDiv(local, kDay);
  if (days != day_) {
    const civil::Date date = civil::CivilFromDays(days);
    // Returns before day_ and date_ change, so a refused day never replaces the remembered one.
    if (date.year < 1 || date.year > 9999) return 0;
    day_ = days;
    date_.wYear = static_cast<int>(date.year);
    date_.wMonth = date.month;
    date_.wDayOfWeek = civil::WeekdayFromDays(days);
    date_.wDay = date.day;
  }
  const int ofDay = static_cast<int>(local - days * kDay);
  out = date_;
  out.wHour = ofDay / 3600;
  out.wMinute = ofDay / 60 % 60;
  out.wSecond = ofDay % 60;
  out.wMilliseconds = milliseconds;
  return 1;
}

bool LocalTimeCache::LocalSeconds(std::int64_t second, std::int64_t& local) {
  // Read before the span is looked up: if the zone is reloaded in between, the stored number is
  // already outdated and the next call looks again.
  const std::uint32_t generation = ZoneGeneration();
  if (generation != generation_ || !span_.Holds(second)) {
    span_ = FindZoneSpan(second);
    generation_ = generation;
    // The system shows this second in a way no offset gives.
    if (!span_.Holds(second)) return false;
  }
  local = second + span_.offset;
  return true;
}

int LocalTimeCache::ToLocal(std::int64_t time, SysTime& out) {
  const std::int64_t second = civil::FloorDiv(time, 1000000);
  if (second < kFirstSecond || second > kLastSecond) return 0;
  std::int64_t local;
  if (!LocalSeconds(second, local)) return TimeToLocalSysTime(time, out);
  // The remainder is never negative: time -1 lies in second -1 and gives 999 ms.
  return BreakDown(local, static_cast<int>((time - second * 1000000) / 1000), out);
}

char* LocalTimeCache::WriteLocal(std::int64_t time, char* out) {
  const std::int64_t second = civil::FloorDiv(time, 1000000);
  if (second < kFirstSecond || second > kLastSecond) return out;
  const int milliseconds = static_cast<int>((time - second * 1000000) / 1000);
  std::int64_t local;
  SysTime fields;
  if (!LocalSeconds(second, local)) return TimeToLocalSysTime(time, fields) ? WriteDateTime(out, fields) : out;
  // A local minute's text does not depend on the zone: it stays valid when
  // the zone changes.
  const std::int64_t minute = civil::FloorDiv(local, 60);
  if (minute != minute_) {
    if (!BreakDown(local, milliseconds, fields)) return out;
    // WriteDateTime writes the full text, longer than minuteText_, so it goes through a buffer and
    // only the part up to the minute is kept.
    char text[kDateTimeChars];
    WriteDateTime(text, fields);
    std::memcpy(minuteText_, text, kMinuteChars);
    minute_ = minute;
  }
  std::memcpy(out, minuteText_, kMinuteChars);
  return WriteSecondsOfMinute(out + kMinuteChars, static_cast<int>(local - minute * 60), milliseconds);
}

int CachedTimeToLocalSysTime(std::int64_t time, SysTime& out) { return ThreadCache().ToLocal(time, out); }

char* CachedWriteLocalTime(std::int64_t time, char* out) { return ThreadCache().WriteLocal(time, out); }

}  // namespace Tovi
