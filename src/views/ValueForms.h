#pragma once
// The textual forms in which every view shows its values, so that a value of
// one kind looks the same everywhere.
#include <cstdint>
#include <string>

#include "base/Guid.h"

namespace merovin {

constexpr std::uint32_t kNoBlockId = 0xFFFFFFFFu;

// "%d": the 32 bits read as a signed number.
std::string FormatDec(std::uint32_t value);
// "0x%08x"
std::string FormatHex32(std::uint32_t value);
// "%02x" of each byte, without separators.
std::string FormatHexBytes(const std::uint8_t* bytes, std::size_t count);
// "%04d%04d" of the low half, then the high half.
std::string FormatBlockId(std::uint32_t id);
// Decimal; a positive number gets "," between groups of three digits.
std::string FormatGroupedNumber(std::int64_t value);
// GUID text, then ", " and the stream index.
std::string FormatStreamId(const Tovi::Guid& guid, std::uint8_t index);
// Local time "yyyy/MM/dd HH:mm:ss.fff"; empty when it cannot be shown.
std::string FormatTime(std::int64_t time);
// FormatTime, a blank and the raw value in parentheses.
std::string FormatTimeWithValue(std::int64_t time);

// Names of the enumerated fields; empty for a value without a name.
std::string PdbTypeName(std::uint32_t type);
std::string MountStateName(std::uint32_t state);
std::string BlockTypeName(std::uint32_t type);
std::string EncTypeName(std::uint16_t type);

}  // namespace merovin
