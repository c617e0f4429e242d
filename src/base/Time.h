#pragma once
// Times of the database: signed 64-bit microseconds since
// 1970-01-01 00:00:00 UTC.
#include <cstdint>
#include <string>

#include "base/Digits.h"

namespace Tovi {

struct SysTime {
  int wYear = 0;
  int wMonth = 0;
  int wDayOfWeek = 0;
  int wDay = 0;
  int wHour = 0;
  int wMinute = 0;
  int wSecond = 0;
  int wMilliseconds = 0;
};

// Local time of the process's time zone. Non-zero on success; fails when the
// instant cannot be converted or its local year is not 1 to 9999.
int TimeToLocalSysTime(std::int64_t time, SysTime& out);

// Reads the process's time zone again (TZ) after it changed: conversions
// follow the new zone from then on, cached ones included. BasesInit does
// this once.
void ReloadTimeZone();

// Writes "yyyy/MM/dd HH:mm:ss.fff" of a time that TimeToLocalSysTime filled
// (kDateTimeChars characters) and returns the end.
constexpr int kDateTimeChars = 23;
char* WriteDateTime(char* out, const SysTime& time);
// Its last part, "ss.fff" (seconds 0 to 60, milliseconds 0 to 999);
// inline, as the part that differs from one time to the next.
inline char* WriteSecondsOfMinute(char* out, int second, int milliseconds) {
  out = WriteDigitPair(out, static_cast<unsigned>(second));
  *out++ = '.';
  *out++ = static_cast<char>('0' + milliseconds / 100);
  return WriteDigitPair(out, static_cast<unsigned>(milliseconds % 100));
}

// Formats by a pattern of yyyy, MM, dd, HH, mm, ss and fff; other characters
// stand as they are. Non-zero on success.
int GetDateTimeFormat(std::string& out, const std::string& pattern, const SysTime& time);

}  // namespace Tovi
