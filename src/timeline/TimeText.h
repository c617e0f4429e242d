#pragma once
// Lengths of time as a user types and reads them on the command line
// (times themselves: base/TypedText.h).
#include <cstdint>
#include <optional>
#include <string>

namespace merovin::timeline {

// Seconds, with a fraction if wanted ("1", "0.25"), as microseconds; none
// for a negative or unreadable number or one past a hundred thousand years.
std::optional<std::int64_t> ParseSeconds(const std::string& text);

// A length of time: "H:MM:SS.fff", with "Nd " in front from one day on.
std::string FormatLength(std::int64_t microseconds);

}  // namespace merovin::timeline
