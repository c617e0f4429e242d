#pragma once
// merovin-cli images: what a disk image holds, its volumes and the
// databases in their filesystems, and on request whether the image's
// stored hash still matches its media.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace merovin {

// Exit statuses of images: 0 the image was read (and verified, when asked
// and it stores a hash); 1 its stored hash does not match; 2 bad usage, or a
// build without disk images; 3 no image that can be read at PATH.
constexpr int kExitImageMismatch = 1;

struct ImagesOptions {
  std::string path;
  std::string format = "text";
  bool verify = false;
};

CLI::App* AddImagesCommand(CLI::App& app, ImagesOptions& options);
// Progress of --verify goes to err only when showProgress.
int RunImages(const ImagesOptions& options, std::ostream& out, std::ostream& err, bool showProgress);

// The disk image that path lies in, compared with the hash it stores (for
// the export's provenance): whether it matches and which hashes were
// compared. verified stays null, and why goes to err after program, when
// the path lies in no image or its image stores no hash.
struct ImageVerification {
  std::optional<bool> verified;
  std::string hashes;  // "MD5 and SHA-1", "MD5", "SHA-1"
};
ImageVerification VerifyImageHolding(const std::string& path, std::string_view program, std::ostream& err,
                                     bool showProgress);

}  // namespace merovin
