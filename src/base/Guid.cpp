/*
 * Converts a Guid between its 16 stored bytes, its text and its fields, and orders two of them.
 * Stored bytes hold the first three fields least significant byte first, while the text writes
 * them most significant first; Data4 keeps one order in both. Parse therefore rearranges its
 * digits into stored order and lets FromBytes build the fields.
 */
#include "base/Guid.h"


namespace Tovi {

// Needs 16 readable bytes. Assembling by shifts gives the same fields on any host byte order: 01
// 02 03 04 become Data1 0x04030201, which Write prints as "04030201".
Guid Guid::FromBytes(const std::uint8_t* b) {
  Guid g;
  g.Data1 = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
            static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  g.Data2 = static_cast<std::uint16_t>(b[4] | b[5] << 8);
  g.Data3 = static_cast<std::uint16_t>(b[6] | b[7] << 8);
  for (int i = 0; i < 8; ++i) g.Data4[i] = b[8 + i];
  return g;
}

// The inverse of FromBytes; b must have room for 16 bytes.
void Guid::ToBytes(std::uint8_t* b) const {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(Data1 >> (8 * i));
  b[4] = static_cast<std::uint8_t>(Data2);
  b[5] = static_cast<std::uint8_t>(Data2 >> 8);
  b[6] = static_cast<std::uint8_t>(Data3);
  b[7] = static_cast<std::uint8_t>(Data3 >> 8);
  for (int i = 0; i < 8; ++i) b[8 + i] = Data4[i];
}

bool Guid::Parse(const std::string& text, Guid& out) {
  std::string t = text;
  // Braces are optional but come as a pair: 38 characters with them, 36 without.
  if (t.size() == 38 && t.front() == '{' && t.back() == '}') t = t.substr(1, 36);
  if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-') return false;
  std::uint8_t raw[16];
  // Hex digits in written order: Data1 (8), Data2 (4), Data3 (4), Data4 (16).
  std::string hex;
  for (char c : t)
    if (c != '-') hex += c;
  // The value of one hex digit in either case, or -1 for another character.
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint8_t written[16];
  for (int i = 0; i < 16; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    written[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  // The first three groups are written most significant byte first.
  raw[0] = written[3], raw[1] = written[2], raw[2] = written[1], raw[3] = written[0];
  raw[4] = written[5], raw[5] = written[4];
  raw[6] = written[7], raw[7] = written[6];
  for (int i = 8; i < 16; ++i) raw[i] = written[i];
  // out is set only here, so a refused text leaves the caller's value as it was.
  out = FromBytes(raw);
  return true;
}

namespace {

// Upper-case hex digits of `count` bytes of `value`, most significant first.
char* WriteHex(char* out, std::uint64_t value, int count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Fills from the last digit backwards, taking the lowest four bits each time, so leading zeros
  // come out too.
  for (int i = 2 * count - 1; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 15];
  return out + 2 * count;
}

}  // namespace

// Writes exactly 38 characters with no terminating NUL and returns the position after them.
char* Guid::Write(char* out) const {
  *out++ = '{';
  out = WriteHex(out, Data1, 4);
  *out++ = '-';
  out = WriteHex(out, Data2, 2);
  *out++ = '-';
  out = WriteHex(out, Data3, 2);
  *out++ = '-';
  out = WriteHex(out, std::uint64_t{Data4[0]} << 8 | Data4[1], 2);
  *out++ = '-';
  // The last six bytes of Data4 are gathered into one number, first byte highest, to be written as
  // a single 12-digit group.
  std::uint64_t node = 0;
  for (int i = 2; i < 8; ++i) node = node << 8 | Data4[i];
  out = WriteHex(out, node, 6);
  *out++ = '}';
  return out;
}

std::string Guid::ToString(int) const {
  char text[40];
  return std::string(text, Write(text));
}

// Orders by field value, which can differ from comparing stored bytes: 01 00 00 00 is Data1 1 and
// sorts before 00 01 00 00, which is 256.
int Guid::Compare(const Guid& o) const {
  if (Data1 != o.Data1) return Data1 < o.Data1 ? -1 : 1;
  if (Data2 != o.Data2) return Data2 < o.Data2 ? -1 : 1;
  if (Data3 != o.Data3) return Data3 < o.Data3 ? -1 : 1;
  for (int i = 0; i < 8; ++i)
    if (Data4[i] != o.Data4[i]) return Data4[i] < o.Data4[i] ? -1 : 1;
  return 0;
}

}  // namespace Tovi
