// SHA-256 on POSIX: OpenSSL's libcrypto.
#include <openssl/evp.h>

#include <array>

#include "export/Sha256.h"

namespace merovin::footage {
namespace {

// Also called after each digest: a finished context takes no more data until it is initialised
// again.
void Start(EVP_MD_CTX* ctx) { EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr); }

}  // namespace

struct Sha256::State {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~State() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : state_(new State) { Start(state_->ctx); }

Sha256::~Sha256() { delete state_; }

void Sha256::Update(const void* data, std::size_t size) {
  if (size > 0) EVP_DigestUpdate(state_->ctx, data, size);
}

std::string Sha256::HexDigest() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // length comes back as 32 for SHA-256, less than the buffer holds, so HexOf gives 64 digits.
  EVP_DigestFinal_ex(state_->ctx, digest.data(), &length);
  Start(state_->ctx);
  return HexOf(digest.data(), length);
}

}  // namespace merovin::footage
