#pragma once
// Checksum engines of the base library layer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tovi {

class Crypto {
 public:
  enum class Type { Crc32 = 1 };
  virtual ~Crypto() = default;
  // Feeds data and hands back the checksum of everything fed so far.
  virtual std::vector<std::uint8_t> Update(const void* data, std::size_t length) = 0;
};

// An engine of the type, or nullptr for an unknown type. Type 1 is CRC-32 as
// zlib computes it, handed back as 4 bytes, most significant first.
Crypto* CreateCrypto(int type);
void DestroyCrypto(Crypto* engine);

// Sets up and releases what the layer needs (the time zone). Never fail.
int BasesInit();
void BasesRelease();

}  // namespace Tovi
