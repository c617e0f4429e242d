#pragma once
// Expert Witness (EWF, .E01 ...) images through libewf: the signature, the
// segment files found from the first, and the media hashes that the
// acquiring tool stored, computed again on request.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace merovin::image {

// Whether the file starts with an EWF segment's signature.
bool LooksLikeEwf(const std::string& path);

// Every segment of the EWF image whose first segment is path, in order (as
// libewf finds them by name); empty when none is found.
std::vector<std::string> EwfSegments(const std::string& path);

// Why the EWF image whose first segment is path cannot be read whole (a
// segment missing or damaged); empty when its segments open and end where
// its last one says.
std::string EwfProblem(const std::string& path);

// Called now and then with the bytes read so far and the media size.
using VerifyProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct EwfVerification {
  bool hashStored = false;  // the image stores an MD5 or a SHA-1 of its media
  bool checked = false;     // the media was read whole and hashed
  bool matches = false;     // every stored hash equals the computed one
  std::string hashes;       // the stored ones: "MD5 and SHA-1", "MD5", "SHA-1"; empty when none
  std::string problem;      // why the image could not be read whole
  bool cancelled = false;   // the cancel flag stopped the reading
};

// Reads the stored hashes; with compute, reads the whole media and compares.
// The cancel flag (when given) is read between pieces of the media.
EwfVerification VerifyEwf(const std::string& path, bool compute, const VerifyProgress& progress,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace merovin::image
