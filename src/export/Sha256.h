#pragma once
// SHA-256 from the platform's kept library: OpenSSL's libcrypto (EVP) on
// POSIX, which every Debian system keeps patched and which uses the CPU's SHA
// instructions; the system's BCrypt on Windows. Both give what an
// investigator's own tools (sha256sum, openssl dgst) give.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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
  static std::string HexOf(const unsigned char* digest, std::size_t length);
  struct State;  // the platform's hash object (Sha256Posix.cpp, Sha256Win.cpp)
  State* state_;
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
