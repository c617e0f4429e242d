#pragma once
// The textual forms in which every view shows its values, so that a value of
// one kind looks the same everywhere.
//
// Each form is written into the caller's buffer (Write...), which costs no
// allocation: a table of a million rows forms its cells one after another
// into one buffer. The Format... functions return the same text as a string.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Guid.h"

namespace merovin {

constexpr std::uint32_t kNoBlockId = 0xFFFFFFFFu;

// Room for any cell's text: no form takes more than 255 characters.
constexpr std::size_t kCellChars = 256;
using CellBuffer = std::array<char, kCellChars>;

// "%d": the 32 bits read as a signed number.
char* WriteDec(char* out, std::uint32_t value);
std::string FormatDec(std::uint32_t value);
// "0x%08x"
char* WriteHex32(char* out, std::uint32_t value);
std::string FormatHex32(std::uint32_t value);
// "%02x" of each byte, without separators.
std::string FormatHexBytes(const std::uint8_t* bytes, std::size_t count);
// "%04d%04d" of the low half, then the high half.
char* WriteBlockId(char* out, std::uint32_t id);
std::string FormatBlockId(std::uint32_t id);
// Decimal; a positive number gets "," between groups of three digits.
char* WriteGroupedNumber(char* out, std::int64_t value);
std::string FormatGroupedNumber(std::int64_t value);
// GUID text, then ", " and the stream index.
char* WriteStreamId(char* out, const Tovi::Guid& guid, std::uint8_t index);
std::string FormatStreamId(const Tovi::Guid& guid, std::uint8_t index);
// Local time "yyyy/MM/dd HH:mm:ss.fff"; empty when it cannot be shown.
char* WriteTime(char* out, std::int64_t time);
std::string FormatTime(std::int64_t time);
// FormatTime, a blank and the raw value in parentheses.
char* WriteTimeWithValue(char* out, std::int64_t time);
std::string FormatTimeWithValue(std::int64_t time);

// Names of the enumerated fields; empty for a value without a name.
std::string_view PdbTypeName(std::uint32_t type);
std::string_view MountStateName(std::uint32_t state);
std::string_view BlockTypeName(std::uint32_t type);
std::string_view EncTypeName(std::uint16_t type);

}  // namespace merovin
