#include "image/ImageSource.h"

#include "image/Libraries.h"
#include "image/ReusedBlocks.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/HostFiles.h"
#include "base/Separator.h"

namespace merovin::image {
namespace {

using Tovi::EntryKind;

// No path inside an image has more components than this.
constexpr std::size_t kMaxComponents = 1024;
// A read holds the image's lock for at most this many bytes at a time, so
// that readers on other threads take turns.
constexpr std::size_t kReadPiece = std::size_t{4} << 20;

std::string Words(int error) { return std::generic_category().message(error); }

// The path's components, "." dropped and ".." taking the one before away:
// inside an image there are no links, so the names alone say where a path
// leads. Null when the path is too deep to be a real one.
std::optional<std::vector<std::string>> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(kPathSeparators, start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      if (parts.size() >= kMaxComponents) return std::nullopt;
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return parts;
}

// A file inside the image, read through its filesystem as that filesystem
// maps it (a deleted file's blocks as they are still mapped, less those that
// another file has taken since). Made with the image's lock held.
class FsReader final : public Tovi::Reader {
 public:
  FsReader(std::shared_ptr<Image> image, TSK_FS_FILE* file, std::uint64_t size, bool deleted)
      : image_(std::move(image)),
        file_(file),
        size_(size),
        deleted_(deleted),
        reused_(deleted ? FindReusedRanges(file, size) : std::vector<Tovi::ByteRange>{}) {}
  ~FsReader() override {
    std::lock_guard hold(image_->Lock());
    tsk_fs_file_close(file_);
  }
  FsReader(const FsReader&) = delete;
  FsReader& operator=(const FsReader&) = delete;

  std::uint64_t Size() const override { return size_; }
  bool Deleted() const override { return deleted_; }
  std::vector<Tovi::ByteRange> Reused() const override { return reused_; }

  // The image offset of the file's first block that its filesystem maps.
  std::optional<std::uint64_t> Place() const override {
    std::lock_guard hold(image_->Lock());
    struct First {
      std::optional<TSK_DADDR_T> block;
    } first;
    const auto visit = [](TSK_FS_FILE*, TSK_OFF_T, TSK_DADDR_T addr, char*, size_t, TSK_FS_BLOCK_FLAG_ENUM flags,
                          void* ptr) {
      // Resident, compressed or sparse bytes have no place of their own.
      if ((flags & (TSK_FS_BLOCK_FLAG_RES | TSK_FS_BLOCK_FLAG_COMP | TSK_FS_BLOCK_FLAG_SPARSE)) == 0 && addr != 0)
        static_cast<First*>(ptr)->block = addr;
      return TSK_WALK_STOP;
    };
    const auto walkFlags = static_cast<TSK_FS_FILE_WALK_FLAG_ENUM>(TSK_FS_FILE_WALK_FLAG_AONLY |
                                                                   TSK_FS_FILE_WALK_FLAG_NOSPARSE);
    if (tsk_fs_file_walk(file_, walkFlags, visit, &first) != 0) tsk_error_reset();
    const TSK_FS_INFO* fs = file_->fs_info;
    if (!first.block || fs == nullptr) return std::nullopt;
    return static_cast<std::uint64_t>(fs->offset) + static_cast<std::uint64_t>(*first.block) * fs->block_size;
  }

  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    if (offset >= size_) return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    // A read stops where the first reused range at or after it begins.
    auto reused = std::upper_bound(reused_.begin(), reused_.end(), offset,
                                   [](std::uint64_t at, const Tovi::ByteRange& r) { return at < r.end; });
    if (reused != reused_.end()) {
      if (reused->start <= offset) return 0;
      count = static_cast<std::size_t>(std::min<std::uint64_t>(count, reused->start - offset));
    }
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      std::lock_guard hold(image_->Lock());
      const ssize_t n = tsk_fs_file_read(file_, static_cast<TSK_OFF_T>(offset + done), out + done,
                                         std::min(count - done, kReadPiece), TSK_FS_FILE_READ_FLAG_NONE);
      if (n <= 0) {
        tsk_error_reset();
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  std::shared_ptr<Image> image_;
  TSK_FS_FILE* file_;
  std::uint64_t size_;
  bool deleted_;
  std::vector<Tovi::ByteRange> reused_;  // in file order, apart
};

}  // namespace

struct ImageSource::Place {
  enum class What { Missing, Image, Volume, Entry } what = What::Missing;
  const Volume* volume = nullptr;
  FsTree* tree = nullptr;  // null for a volume without a filesystem
  FsEntry entry;           // What::Entry: the entry; What::Volume: the filesystem's root
};

ImageSource::ImageSource(std::shared_ptr<Image> image) : image_(std::move(image)) {
  for (const Volume& volume : image_->Volumes())
    if (volume.fs != nullptr) trees_.emplace(volume.name, FsTree(volume.fs));
}

ImageSource::Place ImageSource::Resolve(const std::string& path) const {
  Place place;
  const std::optional<std::vector<std::string>> parts = Components(path);
  if (!parts) return place;
  if (parts->empty()) {
    place.what = Place::What::Image;
    return place;
  }
  place.volume = image_->FindVolume(parts->front());
  if (place.volume == nullptr) return place;
  auto tree = trees_.find(place.volume->name);
  place.tree = tree != trees_.end() ? &tree->second : nullptr;
  if (parts->size() == 1) {
    place.what = Place::What::Volume;
    if (place.tree != nullptr) place.entry = *place.tree->Find({});
    return place;
  }
  if (place.tree == nullptr) return place;
  std::optional<FsEntry> found = place.tree->Find({parts->begin() + 1, parts->end()});
  if (!found) return place;
  place.what = Place::What::Entry;
  place.entry = std::move(*found);
  return place;
}

source::Origin ImageSource::OriginOf(const std::string& path) const {
  // An image is read, never verified, while its files are: a check of its
  // stored hash is asked for on its own (merovin-cli images --verify).
  source::Origin origin{image_->Path(), image_->Format(), image_->Size(), std::nullopt, {}, {}, {}, image_->Segments()};
  const std::vector<std::string> parts = Components(path).value_or(std::vector<std::string>{});
  if (parts.empty()) return origin;
  origin.volume = parts.front();
  origin.inside = "/";
  for (std::size_t i = 1; i < parts.size(); ++i) origin.inside += (i > 1 ? "/" : "") + parts[i];
  return origin;
}

source::EntryStat ImageSource::Stat(const std::string& path) const {
  std::lock_guard hold(image_->Lock());
  const Place place = Resolve(path);
  source::EntryStat stat;
  switch (place.what) {
    case Place::What::Missing:
      stat.missing = true;
      stat.error = Words(ENOENT);
      break;
    case Place::What::Image:
      // The image file stays the file it is (it hashes and opens as one);
      // only listing it gives its volumes.
      return Tovi::Host::Stat(image_->Path());
    case Place::What::Volume:
      stat.kind = EntryKind::Folder;
      break;
    case Place::What::Entry:
      stat.kind = place.entry.kind;
      stat.size = place.entry.size;
      stat.modified = place.entry.modified;
      stat.deleted = place.entry.deleted;
      if (stat.kind == EntryKind::None) stat.error = "the deleted entry's kind is not known";
      break;
  }
  return stat;
}

source::Listing ImageSource::List(const std::string& folder, std::size_t limit) const {
  std::lock_guard hold(image_->Lock());
  const Place place = Resolve(folder);
  source::Listing listing;
  if (place.what == Place::What::Image) {
    listing.listed = true;
    for (const Volume& volume : image_->Volumes()) listing.entries.push_back({volume.name, EntryKind::Folder, false});
  } else if (place.what == Place::What::Missing) {
    listing.error = Words(ENOENT);
  } else if (place.tree == nullptr) {
    listing.error = "volume " + place.volume->name + " holds no filesystem that can be read (" +
                    place.volume->problem + ")";
  } else if (place.entry.kind != EntryKind::Folder || place.entry.reused) {
    listing.error = Words(ENOTDIR);
  } else if (place.entry.loop) {
    listing.error = "a filesystem loop: this folder is one of the folders that hold it";
  } else {
    const std::shared_ptr<const FsFolder> listed = place.tree->List(place.entry.address);
    listing.listed = listed->listed;
    listing.error = listed->error;
    listing.truncated = listed->truncated;
    for (const FsEntry& entry : listed->entries) {
      if (listing.entries.size() >= limit) {
        listing.truncated = true;
        break;
      }
      listing.entries.push_back({entry.name, entry.kind, entry.deleted});
    }
  }
  return listing;
}

std::unique_ptr<source::Reader> ImageSource::Open(const std::string& path, std::string& error) const {
  std::lock_guard hold(image_->Lock());
  const Place place = Resolve(path);
  if (place.what == Place::What::Missing) {
    error = Words(ENOENT);
    return nullptr;
  }
  if (place.what == Place::What::Image) return Tovi::Host::OpenFile(image_->Path(), error);
  if (place.what != Place::What::Entry || place.entry.kind == EntryKind::Folder) {
    error = "is a folder";
    return nullptr;
  }
  if (place.entry.kind != EntryKind::File) {
    error = "not a regular file";
    return nullptr;
  }
  if (place.entry.reused) {
    error = "deleted, and its metadata entry now belongs to another file";
    return nullptr;
  }
  TSK_FS_FILE* file = tsk_fs_file_open_meta(place.tree->Fs(), nullptr, place.entry.address);
  if (file == nullptr) {
    const char* why = tsk_error_get();
    error = why != nullptr ? why : "cannot be read in the image";
    tsk_error_reset();
    return nullptr;
  }
  return std::make_unique<FsReader>(image_, file, place.entry.size, place.entry.deleted);
}

}  // namespace merovin::image
