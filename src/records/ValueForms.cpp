#include "records/ValueForms.h"

#include <array>
#include <charconv>
#include <cstring>

#include "base/Digits.h"
#include "base/LocalTimeCache.h"
#include "records/Layouts.h"

namespace merovin {
namespace {

// std::to_chars makes the decimal forms: locale-free, no allocation, no
// format string to parse, and the standard library's own (no dependency).
template <typename Integer>
char* WriteInteger(char* out, Integer value) {
  return std::to_chars(out, out + 24, value).ptr;
}

// The 9 and more digits of a time's raw value: two runs of eight digits
// formed independently, where to_chars forms pair after pair. The runs are
// written in place (a copy of digits just written would wait for them), and
// only a value of fewer than 16 digits moves them back over its leading
// zeros.
char* WriteLongInteger(char* out, std::int64_t value) {
  auto rest = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    rest = 0 - rest;
  }
  constexpr std::uint64_t kEightDigits = 100000000;
  if (rest < kEightDigits || rest >= kEightDigits * kEightDigits) return WriteInteger(out, rest);
  const auto high = static_cast<std::uint32_t>(rest / kEightDigits);
  Tovi::WriteEightDigits(out, high);
  Tovi::WriteEightDigits(out + 8, static_cast<std::uint32_t>(rest % kEightDigits));
  int zeros = 0;
  for (std::uint32_t bound = 10000000; high < bound; bound /= 10) ++zeros;
  if (zeros > 0) std::memmove(out, out + zeros, static_cast<std::size_t>(16 - zeros));
  return out + 16 - zeros;
}

template <typename Form, typename... Args>
std::string AsString(Form form, Args... args) {
  CellBuffer buffer;
  return std::string(buffer.data(), form(buffer.data(), args...));
}

// At least four digits, with leading zeros: "%04u" of a 16-bit half.
char* WriteFourDigits(char* out, std::uint32_t value) {
  if (value >= 10000) return WriteInteger(out, value);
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

char* WriteBlockId(char* out, std::uint32_t id) { return WriteFourDigits(WriteFourDigits(out, id & 0xFFFF), id >> 16); }
std::string FormatBlockId(std::uint32_t id) { return AsString(WriteBlockId, id); }

// ",000" to ",999": each group behind the first is one 4-byte copy.
constexpr auto kGroups = [] {
  std::array<char, 4000> groups{};
  for (int i = 0; i < 1000; ++i) {
    groups[4 * i] = ',';
    groups[4 * i + 1] = static_cast<char>('0' + i / 100);
    groups[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
    groups[4 * i + 3] = static_cast<char>('0' + i % 10);
  }
  return groups;
}();

// 1000 to the power of 0 to 6: a positive 64-bit value has up to six
// groups behind its first.
constexpr std::uint64_t kThousands[] = {1, 1000, 1000000, 1000000000, 1000000000000, 1000000000000000,
                                        1000000000000000000};

char* WriteGroupedNumber(char* out, std::int64_t value) {
  if (value <= 0) return WriteInteger(out, value);
  // The first (leftmost) group has 1 to 3 digits and no leading zeros;
  // `behind` groups of 3 follow. Their count comes from comparisons, so
  // that each group costs one division by 1000, made from the right.
  auto rest = static_cast<std::uint64_t>(value);
  int behind = 0;
  while (behind < 6 && rest >= kThousands[behind + 1]) ++behind;
  const std::uint64_t unit = kThousands[behind];
  // (Divided rather than the unit multiplied, which would overflow.)
  const int digits = rest / 100 >= unit ? 3 : rest / 10 >= unit ? 2 : 1;
  char* const end = out + digits + 4 * behind;
  for (char* at = end; at > out + digits; rest /= 1000) {
    at -= 4;
    std::memcpy(at, kGroups.data() + 4 * (rest % 1000), 4);
  }
  std::memcpy(out, kGroups.data() + 4 * rest + 4 - digits, static_cast<std::size_t>(digits));
  return end;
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

char* WriteTime(char* out, std::int64_t time) { return Tovi::CachedWriteLocalTime(time, out); }
std::string FormatTime(std::int64_t time) { return AsString(WriteTime, time); }

char* WriteTimeWithValue(char* out, std::int64_t time) {
  out = WriteTime(out, time);
  *out++ = ' ';
  *out++ = '(';
  out = WriteLongInteger(out, time);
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

std::string_view BlockTypeName(std::uint32_t type) {
  using H = records::BlockHeader;
  switch (type) {
    case H::kTypeIndex: return "Blob Index";
    case H::kTypeDataNormal: return "Blob Data (Normal)";
    case H::kTypeDataEvent: return "Blob Data (Event)";
    case H::kTypeDataAll: return "Blob Data (All)";
    case H::kTypeTimeline: return "Blob Timeline";
    default: return {};
  }
}

std::string_view EncTypeName(std::uint16_t type) {
  using Info = records::VideoStreamInfo;
  switch (type) {
    case Info::kEncI: return "I";
    case Info::kEncP: return "P";
    case Info::kEncB: return "B";
    default: return {};
  }
}

}  // namespace merovin
