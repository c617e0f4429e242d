#pragma once
// An opened disk image: its format and segments, its volumes (the partition
// table's partitions, or one filesystem on the whole disk) and each
// volume's filesystem, through The Sleuth Kit. Everything is opened
// read-only; nothing is ever written into the image or beside it.
//
// The Sleuth Kit's handles are not safe to share between threads: every
// call on this image's handles (its filesystems, their files) holds Lock().
#include <tsk/libtsk.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace merovin::image {

// A volume's name when the image holds a filesystem without a partition
// table around it.
inline constexpr const char* kWholeDiskVolume = "fs";

// No image has more volumes than this (an extended partition chain made to
// go on forever stops here).
inline constexpr std::size_t kMaxVolumes = 256;

struct Volume {
  // "p1", "p2", ... by the partition's number in its table (primary
  // partitions 1 to 4 by their slot, logical ones from 5 on, GPT entries by
  // their index plus one), or kWholeDiskVolume.
  std::string name;
  std::uint64_t offset = 0;  // bytes from the start of the image
  std::uint64_t length = 0;  // bytes
  std::string filesystem;    // "ext4", "fat16", "ntfs", ...; empty when none opened
  std::string problem;       // why no filesystem opened
  // What is wrong with a volume that is read all the same: a partition
  // reaching past the end of the image or overlapping another, a
  // filesystem larger than what the image holds of it.
  std::vector<std::string> warnings;
  TSK_FS_INFO* fs = nullptr;
};

class Image {
 public:
  // Null, and why in error, when the file is no image holding a partition
  // table or a filesystem that The Sleuth Kit reads.
  static std::shared_ptr<Image> Open(const std::string& path, std::string& error);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  const std::string& Path() const { return path_; }
  // "raw", "split-raw" or "ewf".
  const std::string& Format() const { return format_; }
  std::uint64_t Size() const { return size_; }
  // The files the image is made of, the first one first.
  const std::vector<std::string>& Segments() const { return segments_; }
  const std::vector<Volume>& Volumes() const { return volumes_; }
  const Volume* FindVolume(const std::string& name) const;
  std::mutex& Lock() const { return lock_; }
  // Up to count bytes of the media at offset, fewer at its end or where a
  // read fails. Takes the lock.
  std::size_t ReadMedia(std::uint64_t offset, void* buffer, std::size_t count) const;

 private:
  Image() = default;
  void AddVolumes();

  std::string path_, format_;
  std::uint64_t size_ = 0;
  std::vector<std::string> segments_;
  std::vector<Volume> volumes_;
  TSK_IMG_INFO* img_ = nullptr;
  TSK_VS_INFO* vs_ = nullptr;
  mutable std::mutex lock_;
};

}  // namespace merovin::image
