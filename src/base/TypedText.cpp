#include "base/TypedText.h"

#include <cerrno>
#include <charconv>
#include <ctime>

#include "base/Civil.h"

namespace merovin {
namespace {

constexpr std::int64_t kSecond = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// The whole text as a number of the type in the base; none when anything is
// left over or it does not fit.
template <typename Number>
std::optional<Number> WholeNumber(std::string_view text, int base = 10) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// Reads exactly `count` digits at `at`.
bool Digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t end = at + count; at < end; ++at) {
    if (!IsDigit(text[at])) return false;
    value = value * 10 + (text[at] - '0');
  }
  return true;
}

bool Separator(std::string_view text, std::size_t& at, std::string_view allowed) {
  if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t micros = 0;
};

// "yyyy/MM/dd[( |T)HH:mm[:ss[.ffffff]]]", "-" in place of both "/".
std::optional<LocalTime> ReadLocalTime(std::string_view text) {
  LocalTime t;
  std::size_t at = 0;
  if (!Digits(text, at, 4, t.year) || !Separator(text, at, "/-")) return std::nullopt;
  const char dateSeparator = text[at - 1];
  if (!Digits(text, at, 2, t.month) || !Separator(text, at, std::string_view(&dateSeparator, 1)) ||
      !Digits(text, at, 2, t.day))
    return std::nullopt;
  if (at == text.size()) return t;
  if (!Separator(text, at, " T") || !Digits(text, at, 2, t.hour) || !Separator(text, at, ":") ||
      !Digits(text, at, 2, t.minute))
    return std::nullopt;
  if (at == text.size()) return t;
  if (!Separator(text, at, ":") || !Digits(text, at, 2, t.second)) return std::nullopt;
  if (at == text.size()) return t;
  // Milliseconds to microseconds: the clock counts no finer.
  const std::string_view fraction = text.substr(at + 1);
  if (text[at] != '.' || fraction.size() < 3 || fraction.size() > 6 || !AllDigits(fraction)) return std::nullopt;
  for (std::size_t i = 0; i < 6; ++i) t.micros = t.micros * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return t;
}

// The zone that ends an ISO 8601 time: "Z", or "+hh:mm", "+hhmm", "+hh",
// "+hh:mm:ss" (or "-"), as seconds east of UTC, cut off the text. None when there is no
// zone; false when it is malformed.
bool CutZone(std::string_view& text, std::optional<std::int64_t>& offset) {
  if (text.ends_with('Z') || text.ends_with('z')) {
    text.remove_suffix(1);
    offset = 0;
    return true;
  }
  // The date's own '-' lie before its tenth character.
  const std::size_t sign = text.find_last_of("+-");
  if (sign == std::string_view::npos || sign < 10) return true;
  std::string_view zone = text.substr(sign + 1);
  int hours = 0, minutes = 0, seconds = 0;
  std::size_t at = 0;
  if (!Digits(zone, at, 2, hours)) return false;
  const bool colons = at < zone.size() && zone[at] == ':';
  if (colons) ++at;
  if (at < zone.size() && !Digits(zone, at, 2, minutes)) return false;
  // Seconds, as an old mean solar time's offset is written back.
  if (colons && at < zone.size() && (!Separator(zone, at, ":") || !Digits(zone, at, 2, seconds))) return false;
  if (at != zone.size() || hours > 23 || minutes > 59 || seconds > 59) return false;
  offset = (text[sign] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60 + seconds);
  text = text.substr(0, sign);
  return true;
}

}  // namespace

std::optional<std::int64_t> ParseTimeText(std::string_view text) {
  if (AllDigits(text.starts_with('-') ? text.substr(1) : text)) return WholeNumber<std::int64_t>(text);
  std::optional<std::int64_t> zone;
  if (!CutZone(text, zone)) return std::nullopt;
  const std::optional<LocalTime> t = ReadLocalTime(text);
  if (!t || t->year < 1 || t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31 || t->hour > 23 ||
      t->minute > 59 || t->second > 59)
    return std::nullopt;
  if (zone) {
    // A time with its zone names one instant: no local rules apply. It needs
    // its time of day, and a day the month has.
    if (text.size() <= 10) return std::nullopt;
    const std::int64_t days = Tovi::civil::DaysFromCivil(t->year, t->month, t->day);
    if (Tovi::civil::CivilFromDays(days).day != t->day) return std::nullopt;
    return ((days * 86400 + t->hour * 3600 + t->minute * 60 + t->second) - *zone) * kSecond + t->micros;
  }
  std::tm tm{};
  tm.tm_year = t->year - 1900;
  tm.tm_mon = t->month - 1;
  tm.tm_mday = t->day;
  tm.tm_hour = t->hour;
  tm.tm_min = t->minute;
  tm.tm_sec = t->second;
  tm.tm_isdst = -1;  // the local rules of that date decide
  errno = 0;
  const std::time_t seconds = std::mktime(&tm);
  if (seconds == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
  // A day past the month's end rolls over in mktime; refuse it instead.
  if (tm.tm_mday != t->day || tm.tm_mon != t->month - 1) return std::nullopt;
  return static_cast<std::int64_t>(seconds) * kSecond + t->micros;
}

std::optional<std::uint32_t> ParseBlockIdText(std::string_view text) {
  if (text.size() == 8 && AllDigits(text)) {
    // The low half first, as the views and the block files' names write it.
    const std::uint32_t low = *WholeNumber<std::uint32_t>(text.substr(0, 4));
    const std::uint32_t high = *WholeNumber<std::uint32_t>(text.substr(4));
    return high << 16 | low;
  }
  if (text.starts_with("0x") || text.starts_with("0X")) {
    const std::string_view hex = text.substr(2);
    if (hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
      return std::nullopt;
    return WholeNumber<std::uint32_t>(hex, 16);
  }
  if (!AllDigits(text)) return std::nullopt;
  return WholeNumber<std::uint32_t>(text);
}

}  // namespace merovin
