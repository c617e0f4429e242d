#include "timeline/TimeText.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace merovin::timeline {
namespace {

constexpr std::int64_t kSecond = 1000000;

bool IsRawNumber(const std::string& text) {
  std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Reads exactly `digits` digits at `at`.
bool Digits(const std::string& text, std::size_t& at, std::size_t digits, int& value) {
  if (at + digits > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < digits; ++i, ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool Separator(const std::string& text, std::size_t& at, const char* allowed) {
  if (at >= text.size()) return false;
  for (const char* a = allowed; *a; ++a)
    if (text[at] == *a) {
      ++at;
      return true;
    }
  return false;
}

}  // namespace

std::optional<std::int64_t> ParseTimeText(const std::string& text) {
  if (IsRawNumber(text)) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milli = 0;
  std::size_t at = 0;
  if (!Digits(text, at, 4, year) || !Separator(text, at, "/-") || !Digits(text, at, 2, month) ||
      !Separator(text, at, "/-") || !Digits(text, at, 2, day))
    return std::nullopt;
  if (at < text.size()) {
    if (!Separator(text, at, " T") || !Digits(text, at, 2, hour) || !Separator(text, at, ":") ||
        !Digits(text, at, 2, minute))
      return std::nullopt;
    if (at < text.size() && (!Separator(text, at, ":") || !Digits(text, at, 2, second))) return std::nullopt;
    if (at < text.size() && (!Separator(text, at, ".") || !Digits(text, at, 3, milli))) return std::nullopt;
    if (at != text.size()) return std::nullopt;
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // the local rules of that date decide
  errno = 0;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
  // A day past the month's end rolls over in mktime; refuse it instead.
  if (tm.tm_mday != day || tm.tm_mon != month - 1) return std::nullopt;
  return static_cast<std::int64_t>(t) * kSecond + std::int64_t{milli} * 1000;
}

std::optional<std::int64_t> ParseSeconds(const std::string& text) {
  double seconds = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  constexpr double kMostSeconds = 100000.0 * 366 * 86400;
  if (ec != std::errc{} || end != text.data() + text.size() || !(seconds >= 0) || seconds > kMostSeconds)
    return std::nullopt;
  return static_cast<std::int64_t>(seconds * kSecond + 0.5);
}

std::string FormatLength(std::int64_t microseconds) {
  const std::int64_t us = microseconds < 0 ? 0 : microseconds;
  const std::int64_t totalSeconds = us / kSecond;
  const std::int64_t days = totalSeconds / 86400;
  const int hours = static_cast<int>(totalSeconds / 3600 % 24);
  const int minutes = static_cast<int>(totalSeconds / 60 % 60);
  const int seconds = static_cast<int>(totalSeconds % 60);
  const int millis = static_cast<int>(us % kSecond / 1000);
  char text[64];
  if (days > 0)
    std::snprintf(text, sizeof text, "%" PRId64 "d %02d:%02d:%02d.%03d", days, hours, minutes, seconds, millis);
  else
    std::snprintf(text, sizeof text, "%d:%02d:%02d.%03d", hours, minutes, seconds, millis);
  return text;
}

}  // namespace merovin::timeline
