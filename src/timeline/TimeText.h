#pragma once
// Times and lengths as a user types and reads them on the command line.
#include <cstdint>
#include <optional>
#include <string>

namespace merovin::timeline {

// A time given as raw microseconds ("1772323200000000", "-5") or as local
// time "yyyy/MM/dd", "yyyy/MM/dd HH:mm", "yyyy/MM/dd HH:mm:ss" or with
// ".fff" behind the seconds; "-" may stand for "/" and "T" for the blank.
// None when the text is neither.
std::optional<std::int64_t> ParseTimeText(const std::string& text);

// Seconds, with a fraction if wanted ("1", "0.25"), as microseconds; none
// for a negative or unreadable number or one past a hundred thousand years.
std::optional<std::int64_t> ParseSeconds(const std::string& text);

// A length of time: "H:MM:SS.fff", with "Nd " in front from one day on.
std::string FormatLength(std::int64_t microseconds);

}  // namespace merovin::timeline
