/*
 * Recognises EWF images by their first eight bytes, finds their segment files through libewf, and
 * checks that they open and that their media matches the stored hashes. Apart from the signature
 * test, each entry point goes through Glob, which loads the image libraries before the first
 * libewf call and fills a Handle that releases everything on return. VerifyEwf then streams the
 * media once, feeding each piece to both digests.
 */
#include "image/Ewf.h"

#include "image/Libraries.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>

namespace merovin::image {
namespace {

// The first bytes of an EWF segment: "EVF" (EnCase) or "LVF" (logical
// evidence), then 09 0D 0A FF 00; EWF2 (.Ex01) writes "EVF2" 0D 0A 81 00.
constexpr unsigned char kEwf1[] = {'E', 'V', 'F', 0x09, 0x0D, 0x0A, 0xFF, 0x00};
constexpr unsigned char kEwf2[] = {'E', 'V', 'F', '2', 0x0D, 0x0A, 0x81, 0x00};

constexpr std::size_t kVerifyPiece = std::size_t{1} << 20;

struct Handle {
  libewf_handle_t* handle = nullptr;
  char** names = nullptr;
  int count = 0;
  // The names are freed with the count that came with them, so the two fields must change
  // together.
  ~Handle() {
    if (handle != nullptr) {
      libewf_handle_close(handle, nullptr);
      libewf_handle_free(&handle, nullptr);
    }
    if (names != nullptr) libewf_glob_free(names, count, nullptr);
  }
};

// Takes the error by reference because it frees it, which leaves the caller's pointer null for the
// next libewf call. A null error, as after a failed Glob, gives the fixed text.
std::string Words(libewf_error_t*& error) {
  if (error == nullptr) return "not readable";
  char text[512] = {};
  libewf_error_sprint(error, text, sizeof text);
  libewf_error_free(&error);
  return text;
}

bool Glob(const std::string& path, Handle& h) {
  if (std::string unopened; !LoadImageLibraries(unopened)) return false;
  libewf_error_t* error = nullptr;
  if (libewf_glob(path.c_str(), path.size(), LIBEWF_FORMAT_UNKNOWN, &h.names, &h.count, &error) != 1) {
    libewf_error_free(&error);
    // Leaves nothing for Handle's destructor to free after a failed search.
    h.names = nullptr, h.count = 0;
    return false;
  }
  return true;
}

// A digest engine of OpenSSL's, released with the object.
struct Digest {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  explicit Digest(const EVP_MD* md) { EVP_DigestInit_ex(ctx, md, nullptr); }
  ~Digest() { EVP_MD_CTX_free(ctx); }
  std::vector<std::uint8_t> Final() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx, out.data(), &size);
    // Only the bytes the algorithm produced are kept: 16 of the buffer for MD5, 20 for SHA-1.
    return {out.begin(), out.begin() + size};
  }
};

}  // namespace

bool LooksLikeEwf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char head[8] = {};
  if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  // Bytes 1 to 7 are the same for both EWF1 kinds, so only the first letter is tested apart. A
  // file shorter than eight bytes has already failed the read above.
  if (std::memcmp(head + 1, kEwf1 + 1, sizeof head - 1) == 0 && (head[0] == 'E' || head[0] == 'L')) return true;
  return std::memcmp(head, kEwf2, sizeof head) == 0;
}

std::vector<std::string> EwfSegments(const std::string& path) {
  Handle h;
  if (!Glob(path, h)) return {};
  // The names are copied into strings before h is destroyed and frees the originals.
  return {h.names, h.names + h.count};
}

std::string EwfProblem(const std::string& path) {
  Handle h;
  libewf_error_t* error = nullptr;
  if (!Glob(path, h)) return "no EWF segment files found from it";
  if (libewf_handle_initialize(&h.handle, &error) != 1 ||
      libewf_handle_open(h.handle, h.names, h.count, LIBEWF_OPEN_READ, &error) != 1)
    return Words(error);
  if (libewf_handle_segment_files_corrupted(h.handle, &error) == 1)
    return "its segment files end before the media does or are damaged (a segment after " +
           std::string(h.names[h.count - 1]) + " missing?)";
  libewf_error_free(&error);
  return {};
}

EwfVerification VerifyEwf(const std::string& path, bool compute, const VerifyProgress& progress,
                          const std::atomic<bool>* cancel) {
  EwfVerification result;
  Handle h;
  libewf_error_t* error = nullptr;
  if (!Glob(path, h) || libewf_handle_initialize(&h.handle, &error) != 1 ||
      libewf_handle_open(h.handle, h.names, h.count, LIBEWF_OPEN_READ, &error) != 1) {
    result.problem = Words(error);
    return result;
  }
  std::array<std::uint8_t, 16> md5{};
  std::array<std::uint8_t, 20> sha1{};
  const bool hasMd5 = libewf_handle_get_md5_hash(h.handle, md5.data(), md5.size(), &error) == 1;
  libewf_error_free(&error);
  const bool hasSha1 = libewf_handle_get_sha1_hash(h.handle, sha1.data(), sha1.size(), &error) == 1;
  libewf_error_free(&error);
  result.hashStored = hasMd5 || hasSha1;
  result.hashes = hasMd5 && hasSha1 ? "MD5 and SHA-1" : hasMd5 ? "MD5" : hasSha1 ? "SHA-1" : "";
  // Past this point at least one hash is stored, so the comparison at the end can't succeed for
  // want of anything to compare.
  if (!compute || !result.hashStored) return result;

  size64_t total = 0;
  if (libewf_handle_get_media_size(h.handle, &total, &error) != 1) {
    result.problem = Words(error);
    return result;
  }
  Digest md5Digest(EVP_md5()), sha1Digest(EVP_sha1());
  std::vector<std::uint8_t> piece(kVerifyPiece);
  std::uint64_t done = 0;
  while (done < total) {
    if (cancel && *cancel) {
      result.cancelled = true;
      result.problem = "the verification was cancelled at byte " + std::to_string(done);
      return result;
    }
    const ssize_t n = libewf_handle_read_buffer(h.handle, piece.data(), piece.size(), &error);
    // Zero counts as a failure too, since done is still below total here. A short read is fine:
    // 2.5 MiB of media may come as 1, 1 and 0.5 MiB, and done advances by what was returned.
    if (n <= 0) {
      result.problem = "the media ends early at byte " + std::to_string(done) + ": " + Words(error);
      return result;
    }
    EVP_DigestUpdate(md5Digest.ctx, piece.data(), static_cast<std::size_t>(n));
    EVP_DigestUpdate(sha1Digest.ctx, piece.data(), static_cast<std::size_t>(n));
    done += static_cast<std::uint64_t>(n);
    if (progress) progress(done, total);
  }
  // A chunk whose checksum failed was read as zeros: the image is not intact.
  std::uint32_t checksumErrors = 0;
  if (libewf_handle_get_number_of_checksum_errors(h.handle, &checksumErrors, &error) != 1) libewf_error_free(&error);
  result.checked = true;
  // A hash that isn't stored is passed over. Final closes its digest, so each is called at most
  // once, after the last piece.
  result.matches = checksumErrors == 0 &&
                   (!hasMd5 || md5Digest.Final() == std::vector<std::uint8_t>(md5.begin(), md5.end())) &&
                   (!hasSha1 || sha1Digest.Final() == std::vector<std::uint8_t>(sha1.begin(), sha1.end()));
  // checked stays true here, while a plain hash mismatch leaves problem empty and shows only in
  // matches.
  if (checksumErrors != 0) result.problem = std::to_string(checksumErrors) + " chunks fail their checksum";
  return result;
}

}  // namespace merovin::image
