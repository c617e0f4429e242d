#include "export/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <vector>

#include "base/FileIo.h"

namespace merovin::footage {
namespace {

void Start(EVP_MD_CTX* ctx) { EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr); }

constexpr std::size_t kHashPiece = std::size_t{1} << 20;

}  // namespace

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) { Start(ctx_); }

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

void Sha256::Update(const void* data, std::size_t size) {
  if (size > 0) EVP_DigestUpdate(ctx_, data, size);
}

std::string Sha256::HexDigest() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx_, digest.data(), &length);
  Start(ctx_);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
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
  Sha256 hash;
  FileHash result;
  std::vector<std::uint8_t> piece(kHashPiece);
  for (;;) {
    const std::size_t n = file.Read(piece.data(), piece.size());
    hash.Update(piece.data(), n);
    result.size += n;
    if (n < piece.size()) break;
  }
  result.sha256 = hash.HexDigest();
  return result;
}

}  // namespace merovin::footage
