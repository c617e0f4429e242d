#pragma once
// A small generator whose sequence is fixed by its seed on every platform
// (the standard distributions are not), so that a seed names one database.
#include <cstdint>

#include "base/Guid.h"

namespace merovin::mkdb {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // A generator for one part of the database, independent of how much the
  // others draw: the same seed and key always give the same sequence.
  Random(std::uint64_t seed, std::uint64_t key) : state_(seed ^ (key * 0xD1B54A32D192ED03ull)) { Next(); }

  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [low, high].
  std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
    return low + static_cast<std::uint32_t>(Next() % (std::uint64_t{high} - low + 1));
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 56); }

  // A version-4 GUID. It holds no byte 0x4D, so that no GUID field can look
  // like a chunk node's size field 77 to a reader that resynchronises.
  Tovi::Guid Guid() {
    std::uint8_t bytes[16];
    for (auto& b : bytes) b = Byte();
    bytes[7] = static_cast<std::uint8_t>(0x40 | (bytes[7] & 0x0F));  // Data3: version 4
    bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3F));  // variant 1
    for (auto& b : bytes)
      if (b == 0x4D) b = 0x4E;
    return Tovi::Guid::FromBytes(bytes);
  }

 private:
  std::uint64_t state_;
};

}  // namespace merovin::mkdb
