#include "views/ValueForms.h"

#include <cinttypes>
#include <cstdio>

#include "base/Time.h"

namespace merovin {

std::string FormatDec(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

std::string FormatHex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

std::string FormatHexBytes(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return text;
}

std::string FormatBlockId(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u%04u", static_cast<unsigned>(id & 0xFFFF),
                static_cast<unsigned>(id >> 16));
  return text;
}

std::string FormatGroupedNumber(std::int64_t value) {
  std::string digits = std::to_string(value);
  if (value <= 0) return digits;
  std::string text;
  text.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string FormatStreamId(const Tovi::Guid& guid, std::uint8_t index) {
  return guid.ToString(1) + ", " + std::to_string(index);
}

std::string FormatTime(std::int64_t time) {
  Tovi::SysTime local;
  if (!Tovi::TimeToLocalSysTime(time, local)) return {};
  std::string text;
  Tovi::GetDateTimeFormat(text, "yyyy/MM/dd HH:mm:ss.fff", local);
  return text;
}

std::string FormatTimeWithValue(std::int64_t time) {
  return FormatTime(time) + " (" + std::to_string(time) + ")";
}

std::string PdbTypeName(std::uint32_t type) {
  switch (type) {
    case 1: return "Recording";
    case 2: return "Dynamic Recording";
    case 3: return "Backup";
    case 4: return "Backup Server";
    default: return {};
  }
}

std::string MountStateName(std::uint32_t state) {
  switch (state) {
    case 1: return "Mounted";
    case 2: return "Unmounted";
    case 3: return "Released";
    default: return {};
  }
}

std::string BlockTypeName(std::uint32_t type) {
  switch (type) {
    case 0x1: return "Blob Index";
    case 0x1000: return "Blob Data (Normal)";
    case 0x2000: return "Blob Data (Event)";
    case 0x3000: return "Blob Data (All)";
    case 0x1000000: return "Blob Timeline";
    default: return {};
  }
}

std::string EncTypeName(std::uint16_t type) {
  switch (type) {
    case 2: return "I";
    case 3: return "P";
    case 4: return "B";
    default: return {};
  }
}

}  // namespace merovin
