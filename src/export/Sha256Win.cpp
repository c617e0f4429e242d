// SHA-256 on Windows: the system's BCrypt (Cryptography API: Next
// Generation), so that the Windows programs need no library of their own.
#include <windows.h>
#include <bcrypt.h>

#include <array>

#include "export/Sha256.h"

namespace merovin::footage {

struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  State() {
    BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    Start();
  }
  ~State() {
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  void Start() {
    if (algorithm) BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0);
  }
};

Sha256::Sha256() : state_(new State) {}

Sha256::~Sha256() { delete state_; }

void Sha256::Update(const void* data, std::size_t size) {
  // BCrypt takes at most 4 GiB per call.
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0 && state_->hash) {
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes), piece, 0);
    bytes += piece;
    size -= piece;
  }
}

std::string Sha256::HexDigest() {
  std::array<unsigned char, 32> digest{};
  if (state_->hash) {
    BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    BCryptDestroyHash(state_->hash);
    state_->hash = nullptr;
  }
  state_->Start();
  return HexOf(digest.data(), digest.size());
}

}  // namespace merovin::footage
