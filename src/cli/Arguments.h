#pragma once
// The arguments several commands take, read one way for all of them: times
// (--from, --to) and block ids (--block), with one message and one exit
// status per fault.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace merovin {

// The texts of time (base/TypedText.h) and block id, for --help.
inline constexpr std::string_view kTimeHelp =
    "TIME is raw microseconds or local time 'yyyy/MM/dd[ HH:mm[:ss[.fff]]]' ('-' for both '/', 'T' for the "
    "blank, 3 to 6 digits of fraction; a date alone is its midnight), or ISO 8601 with its zone "
    "('2026-03-01T00:00:10.040+01:00', 'Z' for UTC); --from and --to include both ends.";
inline constexpr std::string_view kBlockIdHelp =
    "ID is a block id as the views show it (8 digits, the low half first), '0x' and hexadecimal, or the "
    "32-bit number in decimal.";

// --from and --to, both ends included; none given is the clock's end.
struct TimeBounds {
  std::optional<std::int64_t> from, to;
};

// Reads --from and --to (an empty text: not given). On a fault (a text that
// is no time, --to before --from) writes "<program>: <why>" to err and
// returns none: bad usage.
std::optional<TimeBounds> ReadTimeBounds(const std::string& from, const std::string& to, std::string_view program,
                                         std::ostream& err);

// Reads a block id the same way; on a fault writes why to err.
std::optional<std::uint32_t> ReadBlockId(const std::string& text, std::string_view option, std::string_view program,
                                         std::ostream& err);

}  // namespace merovin
