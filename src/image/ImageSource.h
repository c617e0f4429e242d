#pragma once
// A disk image read as a folder: its volumes are its entries ("p1", "p2",
// or "fs" for a filesystem on the whole disk), and each volume's
// filesystem lies below its name, deleted entries included and marked. The
// image's own path stays the host's file for Stat and Open; List gives the
// volumes.
#include <map>
#include <memory>
#include <string>

#include "image/FsTree.h"
#include "image/Image.h"
#include "source/Containers.h"

namespace merovin::image {

class ImageSource final : public source::ContainerSource {
 public:
  explicit ImageSource(std::shared_ptr<Image> image);
  source::EntryStat Stat(const std::string& path) const override;
  source::Listing List(const std::string& folder, std::size_t limit) const override;
  std::unique_ptr<source::Reader> Open(const std::string& path, std::string& error) const override;
  // The image, its volume and the path within the volume's filesystem.
  source::Origin OriginOf(const std::string& path) const override;
  const Image& Opened() const { return *image_; }

 private:
  struct Place;
  // Where the path leads; the caller holds the image's lock.
  Place Resolve(const std::string& path) const;

  std::shared_ptr<Image> image_;
  // One tree per volume that has a filesystem, by volume name.
  mutable std::map<std::string, FsTree> trees_;
};

}  // namespace merovin::image
