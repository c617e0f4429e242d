/*
 * Resolves a path to bytes that can be carved. A plain file becomes a single reader; the root
 * folder of a disk image volume becomes a window onto the image, with areas to walk when its
 * filesystem opened. Each area reads through that same window by way of an extent reader, so
 * carving works in area offsets and ScanArea::SourceOffset turns a find back into a volume offset.
 * Calls into the filesystem are made under the image's lock, while the areas' cursors belong to
 * whoever calls Next.
 */
#include "recover/ScanSource.h"

#include <algorithm>
#include <mutex>

#include "source/Containers.h"
#include "source/Source.h"
#ifdef MEROVIN_IMAGES
#include "image/Image.h"
#include "image/VolumeSpace.h"
#endif

namespace merovin::recover {
namespace {

#ifdef MEROVIN_IMAGES
// A volume's bytes, as they lie in its image; a volume said to reach past
// the image's end ends with it.
class VolumeReader final : public Tovi::Reader {
 public:
  // offset_ is clamped first because length_ is computed from it, which relies on their
  // declaration order. In an image of 1000 bytes, a volume at 900 of length 300 keeps 100 bytes;
  // one at 1200 becomes 1000 with length 0, so the subtraction cannot wrap.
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

// Free runs are asked of the filesystem this many at a time: memory stays
// bounded however scattered its free space is.
constexpr std::size_t kRunsAtOnce = 4096;

class FsAreas final : public VolumeAreas {
 public:
  FsAreas(std::shared_ptr<const image::Image> image, const image::Volume& volume, std::shared_ptr<const Tovi::Reader> reader)
      : image_(std::move(image)), fs_(volume.fs), start_(volume.offset), reader_(std::move(reader)) {
    // Deleted files are listed once here, whereas free runs are fetched in batches as Next needs
    // them.
    std::lock_guard hold(image_->Lock());
    deleted_ = image::FindDeletedFiles(fs_, start_);
    nextBlock_ = fs_->first_block;
  }

  bool Next(ScanArea& area, bool unallocated) override {
    // The caller may pass the same area again: without the reset, extents would pile up and a free
    // run would keep the last deleted file's path.
    area = ScanArea{};
    if (nextFile_ < deleted_.size()) {
      const image::DeletedFile& file = deleted_[nextFile_++];
      for (const image::Extent& e : file.extents) area.extents.push_back({e.at, e.volume, e.length});
      area.deletedFile = file.path;
      area.reader = ExtentReader(reader_, area.extents);
      return true;
    }
    if (!unallocated) return false;
    // The lock is held only to refill; runs already fetched are handed out without it. An empty
    // batch means the free space is exhausted.
    if (nextRun_ >= runs_.size()) {
      std::lock_guard hold(image_->Lock());
      runs_ = image::UnallocatedRuns(fs_, start_, nextBlock_, kRunsAtOnce);
      nextRun_ = 0;
      if (runs_.empty()) return false;
    }
    const Tovi::ByteRange run = runs_[nextRun_++];
    // The run's end is exclusive: 8192 to 12288 gives 4096 bytes, read from area offset 0.
    area.extents.push_back({0, run.start, run.end - run.start});
    area.reader = ExtentReader(reader_, area.extents);
    return true;
  }

  bool Allocated(std::uint64_t offset) const override {
    std::lock_guard hold(image_->Lock());
    return image::InAllocatedBlock(fs_, start_, offset);
  }

 private:
  std::shared_ptr<const image::Image> image_;
  TSK_FS_INFO* fs_;
  std::uint64_t start_;
  std::shared_ptr<const Tovi::Reader> reader_;
  std::vector<image::DeletedFile> deleted_;
  std::size_t nextFile_ = 0;
  std::vector<Tovi::ByteRange> runs_;
  std::size_t nextRun_ = 0;
  TSK_DADDR_T nextBlock_ = 0;
};
#endif

// Needs extents sorted by their area offset and not overlapping, since the lookup is a binary
// search. Size counts gaps too, being the end of the last extent.
class Extents final : public Tovi::Reader {
 public:
  Extents(std::shared_ptr<const Tovi::Reader> source, std::vector<AreaExtent> extents)
      : source_(std::move(source)), extents_(std::move(extents)) {}
  std::uint64_t Size() const override { return extents_.empty() ? 0 : extents_.back().at + extents_.back().length; }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    // Finds the first extent starting after the offset; the one before it is the only candidate to
    // hold it. With none before, nothing can be read.
    auto e = std::upper_bound(extents_.begin(), extents_.end(), offset,
                              [](std::uint64_t at, const AreaExtent& x) { return at < x.at; });
    if (e == extents_.begin()) return 0;
    --e;
    while (done < count && e != extents_.end()) {
      const std::uint64_t at = offset + done;
      // With extents {0, 5000, 100} and {100, 9000, 50}, reading 60 bytes at 80 takes 20 from 5080
      // and 40 from 9000. Were the second at 120, the read would return 20. The first test keeps
      // the unsigned subtraction from wrapping.
      if (at < e->at || at - e->at >= e->length) break;  // a gap between extents
      const std::uint64_t within = at - e->at;
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, e->length - within));
      const std::size_t got = source_->ReadAt(e->source + within, out + done, want);
      done += got;
      // Going on after a short read would put later bytes in the wrong place.
      if (got < want) break;
      if (within + want == e->length) ++e;
    }
    return done;
  }

 private:
  std::shared_ptr<const Tovi::Reader> source_;
  std::vector<AreaExtent> extents_;
};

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
  // Only a volume's root is accepted; a folder deeper inside it is refused like one on the host.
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
  scan.reader = std::make_shared<VolumeReader>(opened, *volume);
  // Without a filesystem, areas stays null and the volume can still be read whole through reader.
  if (volume->fs != nullptr) {
    scan.filesystem = volume->filesystem;
    scan.areas = std::make_unique<FsAreas>(opened, *volume, scan.reader);
  }
#else
  scan.error = "this build reads no disk images";
#endif
  return scan;
}

std::uint64_t ScanArea::SourceOffset(std::uint64_t at) const {
  // With extents {0, 5000, 100} and {200, 9000, 50}, 210 maps to 9010, while 150 lies in the gap
  // and gives 9050.
  auto e = std::upper_bound(extents.begin(), extents.end(), at,
                            [](std::uint64_t x, const AreaExtent& y) { return x < y.at; });
  if (e != extents.begin() && at - (e - 1)->at < (e - 1)->length) return (e - 1)->source + (at - (e - 1)->at);
  return extents.empty() ? 0 : extents.back().source + extents.back().length;
}

std::shared_ptr<const Tovi::Reader> ExtentReader(std::shared_ptr<const Tovi::Reader> source,
                                                 std::vector<AreaExtent> extents) {
  return std::make_shared<Extents>(std::move(source), std::move(extents));
}

}  // namespace merovin::recover
