/*
 * Reads typed seconds into microseconds and prints microseconds as a clock-like length. Bad input
 * raises no error: the parser returns nullopt and the formatter shows a negative length as zero.
 */
#include "timeline/TimeText.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace merovin::timeline {
namespace {

constexpr std::int64_t kSecond = 1000000;

}  // namespace

std::optional<std::int64_t> ParseSeconds(const std::string& text) {
  double seconds = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  constexpr double kMostSeconds = 100000.0 * 366 * 86400;
  // The whole text must be used up, so "5s" fails. The negated comparison also refuses "nan",
  // which from_chars accepts, and the upper limit refuses "inf" and keeps the cast below within 64
  // bits.
  if (ec != std::errc{} || end != text.data() + text.size() || !(seconds >= 0) || seconds > kMostSeconds)
    return std::nullopt;
  // The added half rounds to the nearest microsecond: 0.0000007 gives 1, not 0.
  return static_cast<std::int64_t>(seconds * kSecond + 0.5);
}

std::string FormatLength(std::int64_t microseconds) {
  const std::int64_t us = microseconds < 0 ? 0 : microseconds;
  const std::int64_t totalSeconds = us / kSecond;
  const std::int64_t days = totalSeconds / 86400;
  const int hours = static_cast<int>(totalSeconds / 3600 % 24);
  const int minutes = static_cast<int>(totalSeconds / 60 % 60);
  const int seconds = static_cast<int>(totalSeconds % 60);
  // Cut off, not rounded, so 1999999 prints as 0:00:01.999 and never carries into the seconds.
  const int millis = static_cast<int>(us % kSecond / 1000);
  char text[64];
  if (days > 0)
    std::snprintf(text, sizeof text, "%" PRId64 "d %02d:%02d:%02d.%03d", days, hours, minutes, seconds, millis);
  else
    std::snprintf(text, sizeof text, "%d:%02d:%02d.%03d", hours, minutes, seconds, millis);
  return text;
}

}  // namespace merovin::timeline
