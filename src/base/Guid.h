#pragma once
// GUIDs as the database stores them: 16 bytes, the first three fields
// little-endian.
#include <array>
#include <cstdint>
#include <string>

namespace Tovi {

struct Guid {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  // Reads the 16 stored bytes.
  static Guid FromBytes(const std::uint8_t* bytes);
  // Writes the 16 stored bytes.
  void ToBytes(std::uint8_t* bytes) const;
  // Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", braces optional.
  static bool Parse(const std::string& text, Guid& out);

  // Style 1: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
  std::string ToString(int style = 1) const;
  // Writes the style-1 text (38 characters) and returns its end.
  char* Write(char* out) const;
  // Negative, 0 or positive: Data1, Data2, Data3, then Data4 byte by byte,
  // which is the order of the style-1 texts.
  int Compare(const Guid& other) const;

  bool operator==(const Guid&) const = default;
};

}  // namespace Tovi
