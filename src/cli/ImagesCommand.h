#pragma once
// merovin-cli images: what a disk image holds, its volumes and the
// databases in their filesystems, and on request whether the image's
// stored hash still matches its media.
#include <ostream>
#include <string>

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

}  // namespace merovin
