/*
 * Turns a microsecond count into local calendar fields and those fields into text. The conversion
 * goes through localtime_r and is built only off Windows; both writers work on every platform.
 * WriteDateTime fills a fixed layout in a caller's buffer, while GetDateTimeFormat interprets a
 * pattern into a string. Neither writer checks the fields it is given.
 */
#include "base/Time.h"

#include <cstdio>
#include <ctime>

namespace Tovi {

#ifndef _WIN32  // Windows takes local time from its own time-zone rules: TimeWin.cpp.
int TimeToLocalSysTime(std::int64_t time, SysTime& out) {
  // Floor division, so that -1 lies in the second before the epoch.
  std::int64_t seconds = time / 1000000;
  std::int64_t micros = time % 1000000;
  // Division truncates toward zero: for -1, seconds is 0 and micros -1, which become -1 and
  // 999999.
  if (micros < 0) {
    micros += 1000000;
    seconds -= 1;
  }
  std::time_t t = static_cast<std::time_t>(seconds);
  // A time_t narrower than 64 bits would wrap to another instant, so the round trip must match.
  if (static_cast<std::int64_t>(t) != seconds) return 0;
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  long long year = static_cast<long long>(tm.tm_year) + 1900;
  // Fails before the first write to out, which keeps its former contents.
  if (year < 1 || year > 9999) return 0;
  out.wYear = static_cast<int>(year);
  out.wMonth = tm.tm_mon + 1;
  out.wDayOfWeek = tm.tm_wday;
  out.wDay = tm.tm_mday;
  out.wHour = tm.tm_hour;
  out.wMinute = tm.tm_min;
  out.wSecond = tm.tm_sec;
  // Truncated, not rounded: 999999 gives 999, never a four-digit 1000.
  out.wMilliseconds = static_cast<int>(micros / 1000);
  return 1;
}
#endif

namespace {

char* WritePair(char* out, int value) { return WriteDigitPair(out, static_cast<unsigned>(value)); }

}  // namespace

// Every field lies in its range (years 1 to 9999), so each takes exactly
// its width.
char* WriteDateTime(char* out, const SysTime& t) {
  // The year goes out as two pairs: 2024 as 20, then 24. No NUL is appended.
  out = WritePair(WritePair(out, t.wYear / 100), t.wYear % 100);
  *out++ = '/';
  out = WritePair(out, t.wMonth);
  *out++ = '/';
  out = WritePair(out, t.wDay);
  *out++ = ' ';
  out = WritePair(out, t.wHour);
  *out++ = ':';
  out = WritePair(out, t.wMinute);
  *out++ = ':';
  return WriteSecondsOfMinute(out, t.wSecond, t.wMilliseconds);
}

int GetDateTimeFormat(std::string& out, const std::string& pattern, const SysTime& t) {
  out.clear();
  char num[16];
  for (std::size_t i = 0; i < pattern.size();) {
    // Case-sensitive, so MM and mm stay apart; a token cut off by the pattern's end does not match
    // and is copied literally.
    auto starts = [&](const char* token) { return pattern.compare(i, std::char_traits<char>::length(token), token) == 0; };
    if (starts("yyyy")) {
      std::snprintf(num, sizeof num, "%04d", t.wYear);
      i += 4;
    } else if (starts("fff")) {
      std::snprintf(num, sizeof num, "%03d", t.wMilliseconds);
      i += 3;
    } else if (starts("MM")) {
      std::snprintf(num, sizeof num, "%02d", t.wMonth);
      i += 2;
    } else if (starts("dd")) {
      std::snprintf(num, sizeof num, "%02d", t.wDay);
      i += 2;
    } else if (starts("HH")) {
      std::snprintf(num, sizeof num, "%02d", t.wHour);
      i += 2;
    } else if (starts("mm")) {
      std::snprintf(num, sizeof num, "%02d", t.wMinute);
      i += 2;
    } else if (starts("ss")) {
      std::snprintf(num, sizeof num, "%02d", t.wSecond);
      i += 2;
    } else {
      out += pattern[i++];
      continue;
    }
    out += num;
  }
  return 1;
}

}  // namespace Tovi
