#pragma once
// Decimal digits two at a time, each pair one copy from a table of "00" to
// "99": the fixed-width parts of times and long numbers cost a few copies
// instead of a division per digit.
#include <cstdint>
#include <cstring>

namespace Tovi {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Two digits of a value below 100.
inline char* WriteDigitPair(char* out, unsigned value) {
  std::memcpy(out, kDigitPairs + 2 * value, 2);
  return out + 2;
}

// Eight digits of a value below 10^8, leading zeros included. The four
// pairs do not wait on one another.
inline char* WriteEightDigits(char* out, std::uint32_t value) {
  const std::uint32_t high = value / 10000, low = value % 10000;
  WriteDigitPair(out, high / 100);
  WriteDigitPair(out + 2, high % 100);
  WriteDigitPair(out + 4, low / 100);
  return WriteDigitPair(out + 6, low % 100);
}

}  // namespace Tovi
