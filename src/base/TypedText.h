#pragma once
// Times and block ids as a user types them: every command of merovin-cli, the
// desktop program's command line and the windows read them here, so that one
// text means the same everywhere.
#include <cstdint>
#include <optional>
#include <string_view>

namespace merovin {

// A time: raw microseconds since 1970-01-01 00:00:00 UTC ("1772323200000000",
// "-5"), or a local time "yyyy/MM/dd" or "yyyy-MM-dd", optionally followed by
// a blank or "T" and "HH:mm", "HH:mm:ss" or "HH:mm:ss.fff" with 3 to 6
// digits of fraction. A date alone is its local midnight. None for anything
// else, a day the month does not have, or a raw number past 64 bits. A time of
// day may end in its zone as ISO 8601 writes it ("Z", "+05:45", "-0100",
// "+01"): the text then names that instant whatever the local zone.
std::optional<std::int64_t> ParseTimeText(std::string_view text);

// A block id: its 8 digits as the views show it (the low half's four, then
// the high half's: "00120345"), "0x" and up to 8 hexadecimal digits, or the
// 32-bit number in decimal (which also reaches ids whose halves have more than
// four digits). None for anything else.
std::optional<std::uint32_t> ParseBlockIdText(std::string_view text);

}  // namespace merovin
