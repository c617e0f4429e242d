/*
 * Holds the parts of SHA-256 hashing that do not depend on the platform: the hex form, the
 * one-call hash and the hashing of a whole file, the last two built on the Sha256 class.
 */
#include "export/Sha256.h"

#include <array>
#include <vector>

#include "base/FileIo.h"

namespace merovin::footage {
namespace {

constexpr std::size_t kHashPiece = std::size_t{1} << 20;

}  // namespace

// Two digits per byte, high half first: 0xA7 becomes "a7".
std::string Sha256::HexOf(const unsigned char* digest, std::size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * length);
  for (std::size_t i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

std::string Sha256Hex(const void* data, std::size_t size) {
  Sha256 hash;
  hash.Update(data, size);
  return hash.HexDigest();
}

std::optional<FileHash> HashFile(const std::string& path) {
  Tovi::FileIo file;
  if (!file.Open(path)) return std::nullopt;
  file.Advise(Tovi::ReadAdvice::Sequential);
  Sha256 hash;
  FileHash result;
  std::vector<std::uint8_t> piece(kHashPiece);
  for (;;) {
    const std::size_t n = file.Read(piece.data(), piece.size());
    hash.Update(piece.data(), n);
    result.size += n;
    // A short read ends the loop. A file of exactly 1 MiB takes a second read that returns 0,
    // which adds nothing to the hash or the size.
    if (n < piece.size()) break;
  }
  result.sha256 = hash.HexDigest();
  return result;
}

}  // namespace merovin::footage
