#pragma once
// SHA-256 through OpenSSL's libcrypto (EVP): a hash an investigator's own
// tools (sha256sum, openssl dgst) reproduce, from a library every Debian
// system keeps patched, with the CPU's SHA instructions where it has them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct evp_md_ctx_st;

namespace merovin::footage {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, std::size_t size);
  // The lower-case hex digest of everything fed since the last digest; the
  // hash then starts afresh.
  std::string HexDigest();

 private:
  evp_md_ctx_st* ctx_;
};

// One text in one call.
std::string Sha256Hex(const void* data, std::size_t size);

// A whole file, read in bounded pieces; none when it cannot be read.
struct FileHash {
  std::string sha256;
  std::uint64_t size = 0;
};
std::optional<FileHash> HashFile(const std::string& path);

}  // namespace merovin::footage
