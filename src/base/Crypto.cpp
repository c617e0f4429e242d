/*
 * Keeps a running CRC-32 over zlib behind the Crypto interface, hands engines out by type number,
 * and reloads the time zone when the layer is set up.
 */
#include "base/Crypto.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "base/Time.h"

namespace Tovi {
namespace {

class Crc32Engine final : public Crypto {
 public:
  std::vector<std::uint8_t> Update(const void* data, std::size_t length) override {
    const auto* p = static_cast<const Bytef*>(data);
    while (length > 0) {
      // zlib takes the length as a uInt, so a longer buffer goes through in pieces, each
      // continuing the checksum in crc_.
      uInt chunk = static_cast<uInt>(std::min<std::size_t>(length, std::numeric_limits<uInt>::max()));
      crc_ = crc32(crc_, p, chunk);
      p += chunk;
      length -= chunk;
    }
    return {static_cast<std::uint8_t>(crc_ >> 24), static_cast<std::uint8_t>(crc_ >> 16),
            static_cast<std::uint8_t>(crc_ >> 8), static_cast<std::uint8_t>(crc_)};
  }

 private:
  uLong crc_ = crc32(0L, Z_NULL, 0);
};

}  // namespace

// The caller owns the engine and gives it back through DestroyCrypto.
Crypto* CreateCrypto(int type) {
  if (type == static_cast<int>(Crypto::Type::Crc32)) return new Crc32Engine();
  return nullptr;
}

void DestroyCrypto(Crypto* engine) { delete engine; }

int BasesInit() {
  ReloadTimeZone();
  return 1;
}

void BasesRelease() {}

}  // namespace Tovi
