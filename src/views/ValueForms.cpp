/*
 * Turns raw record values into cell text. A Write function puts its characters at the given
 * pointer, adds no closing null and returns the place behind them, so that calls chain; the caller
 * provides the room. The Format counterparts run a Write function on a local buffer through
 * AsString, except FormatHexBytes, whose length has no fixed bound. The name lookups map known
 * codes to fixed words.
 */
#include "views/ValueForms.h"

#include <charconv>

#include "base/LocalTimeCache.h"

namespace merovin {
namespace {

// std::to_chars makes the decimal forms: locale-free, no allocation, no
// format string to parse, and the standard library's own (no dependency).
template <typename Integer>
char* WriteInteger(char* out, Integer value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the bound of 24 is
  // never hit and the error code needs no look.
  return std::to_chars(out, out + 24, value).ptr;
}

template <typename Form, typename... Args>
std::string AsString(Form form, Args... args) {
  CellBuffer buffer;
  // The string runs from the buffer's start to the returned pointer; a form that writes nothing
  // gives an empty string.
  return std::string(buffer.data(), form(buffer.data(), args...));
}

// At least four digits, with leading zeros: "%04u" of a 16-bit half.
char* WriteFourDigits(char* out, std::uint32_t value) {
  // A 16-bit half can reach 65535 and then keeps its fifth digit.
  if (value >= 10000) return WriteInteger(out, value);
  // Filled from the right: 42 puts 2, then 4, then two zeros, giving 0042.
  for (int i = 3; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
  return out + 4;
}

}  // namespace

char* WriteDec(char* out, std::uint32_t value) { return WriteInteger(out, static_cast<std::int32_t>(value)); }
std::string FormatDec(std::uint32_t value) { return AsString(WriteDec, value); }

char* WriteHex32(char* out, std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  *out++ = '0';
  *out++ = 'x';
  for (int i = 7; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 15];
  return out + 8;
}
std::string FormatHex32(std::uint32_t value) { return AsString(WriteHex32, value); }

std::string FormatHexBytes(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return text;
}

// The inner call writes the low half, and the high half starts where it ended: 0x00020001 gives
// 00010002. kNoBlockId gets no special text here.
char* WriteBlockId(char* out, std::uint32_t id) { return WriteFourDigits(WriteFourDigits(out, id & 0xFFFF), id >> 16); }
std::string FormatBlockId(std::uint32_t id) { return AsString(WriteBlockId, id); }

char* WriteGroupedNumber(char* out, std::int64_t value) {
  // Zero and negative values stay without commas. With them gone, the loop below yields at least
  // one group, which the read of the first group relies on.
  if (value <= 0) return WriteInteger(out, value);
  // Groups of three digits from the right; the first (leftmost) group has
  // 1 to 3 digits and no leading zeros, every later one 3 behind a comma.
  std::uint32_t groups[7];
  // Seven groups hold even 9,223,372,036,854,775,807. The lowest comes first: 12345 gives 345,
  // then 12.
  int count = 0;
  for (auto rest = static_cast<std::uint64_t>(value); rest > 0; rest /= 1000)
    groups[count++] = static_cast<std::uint32_t>(rest % 1000);
  const std::uint32_t first = groups[--count];
  if (first >= 100) *out++ = static_cast<char>('0' + first / 100);
  // Tests the whole group, not its tens digit, so 105 keeps its middle zero.
  if (first >= 10) *out++ = static_cast<char>('0' + first / 10 % 10);
  *out++ = static_cast<char>('0' + first % 10);
  while (count > 0) {
    const std::uint32_t group = groups[--count];
    out[0] = ',';
    out[1] = static_cast<char>('0' + group / 100);
    out[2] = static_cast<char>('0' + group / 10 % 10);
    out[3] = static_cast<char>('0' + group % 10);
    out += 4;
  }
  return out;
}
std::string FormatGroupedNumber(std::int64_t value) { return AsString(WriteGroupedNumber, value); }

char* WriteStreamId(char* out, const Tovi::Guid& guid, std::uint8_t index) {
  out = guid.Write(out);
  *out++ = ',';
  *out++ = ' ';
  return WriteInteger(out, unsigned{index});
}
std::string FormatStreamId(const Tovi::Guid& guid, std::uint8_t index) {
  return AsString([](char* out, const Tovi::Guid& g, std::uint8_t i) { return WriteStreamId(out, g, i); }, guid,
                  index);
}

char* WriteTime(char* out, std::int64_t time) {
  Tovi::SysTime local;
  // On failure nothing is written, which makes FormatTime empty.
  if (!Tovi::CachedTimeToLocalSysTime(time, local)) return out;
  return Tovi::WriteDateTime(out, local);
}
std::string FormatTime(std::int64_t time) { return AsString(WriteTime, time); }

char* WriteTimeWithValue(char* out, std::int64_t time) {
  // If this writes nothing, the blank and the raw value in parentheses still follow.
  out = WriteTime(out, time);
  *out++ = ' ';
  *out++ = '(';
  out = WriteInteger(out, time);
  *out++ = ')';
  return out;
}
std::string FormatTimeWithValue(std::int64_t time) { return AsString(WriteTimeWithValue, time); }

std::string_view PdbTypeName(std::uint32_t type) {
  switch (type) {
    case 1: return "Recording";
    case 2: return "Dynamic Recording";
    case 3: return "Backup";
    case 4: return "Backup Server";
    default: return {};
  }
}

std::string_view MountStateName(std::uint32_t state) {
  switch (state) {
    case 1: return "Mounted";
    case 2: return "Unmounted";
    case 3: return "Released";
    default: return {};
  }
}

// Matched as whole values, not bit by bit: 0x3000 has a name of its own, and 0x1001 has none.
std::string_view BlockTypeName(std::uint32_t type) {
  switch (type) {
    case 0x1: return "Blob Index";
    case 0x1000: return "Blob Data (Normal)";
    case 0x2000: return "Blob Data (Event)";
    case 0x3000: return "Blob Data (All)";
    case 0x1000000: return "Blob Timeline";
    default: return {};
  }
}

std::string_view EncTypeName(std::uint16_t type) {
  switch (type) {
    case 2: return "I";
    case 3: return "P";
    case 4: return "B";
    default: return {};
  }
}

}  // namespace merovin
