#include "recover/ScanSource.h"

#include <algorithm>

#include "source/Containers.h"
#include "source/Source.h"
#ifdef MEROVIN_IMAGES
#include "image/Image.h"
#endif

namespace merovin::recover {
namespace {

#ifdef MEROVIN_IMAGES
// A volume's bytes, as they lie in its image; a volume said to reach past
// the image's end ends with it.
class VolumeReader final : public Tovi::Reader {
 public:
  VolumeReader(std::shared_ptr<const image::Image> image, const image::Volume& volume)
      : image_(std::move(image)), offset_(std::min(volume.offset, image_->Size())),
        length_(std::min(volume.length, image_->Size() - offset_)) {}
  std::uint64_t Size() const override { return length_; }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    if (offset >= length_) return 0;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, length_ - offset));
    return image_->ReadMedia(offset_ + offset, buffer, want);
  }

 private:
  std::shared_ptr<const image::Image> image_;
  std::uint64_t offset_, length_;
};
#endif

}  // namespace

ScanSource OpenScanSource(const std::string& path) {
  ScanSource scan;
  const source::EntryStat stat = source::Stat(path);
  if (stat.kind == source::EntryKind::File) {
    scan.reader = source::Open(path, &scan.error);
    return scan;
  }
  const std::optional<source::Origin> origin = stat.kind == source::EntryKind::Folder ? source::OriginOf(path)
                                                                                        : std::nullopt;
  if (!origin || origin->volume.empty() || origin->inside != "/") {
    scan.error = stat.kind == source::EntryKind::Folder ? "a folder is no file or disk image volume to scan"
                 : stat.error.empty()                   ? "no such file"
                                                        : stat.error;
    return scan;
  }
#ifdef MEROVIN_IMAGES
  std::string error;
  std::shared_ptr<image::Image> opened = image::Image::Open(origin->container, error);
  const image::Volume* volume = opened ? opened->FindVolume(origin->volume) : nullptr;
  if (!volume) {
    scan.error = opened ? "the image has no volume " + origin->volume : error;
    return scan;
  }
  scan.volume = true;
  scan.reader = std::make_unique<VolumeReader>(opened, *volume);
#else
  scan.error = "this build reads no disk images";
#endif
  return scan;
}

}  // namespace merovin::recover
