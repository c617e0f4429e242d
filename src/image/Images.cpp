/*
 * Connects disk images to the program's container handling: the registered callback turns a file
 * path into an ImageSource, and a null from Image::Open passes through to the caller as null.
 */
#include "image/Images.h"

#include "source/Containers.h"

namespace merovin::image {

void EnableImages() {
  source::RegisterContainerOpener(
      "disk image", [](const std::string& file) -> std::shared_ptr<const source::ContainerSource> {
        // The callback can return only a pointer, so the reason for a failure ends here; callers
        // who need it use OpenImage directly.
        std::string error;
        return OpenImage(file, error);
      });
}

std::shared_ptr<const ImageSource> OpenImage(const std::string& path, std::string& error) {
  std::shared_ptr<Image> image = Image::Open(path, error);
  if (!image) return nullptr;
  return std::make_shared<const ImageSource>(std::move(image));
}

}  // namespace merovin::image
