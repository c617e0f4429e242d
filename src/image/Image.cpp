#include "image/Image.h"

#include "image/Libraries.h"

#include <algorithm>
#include <set>

#include "image/Ewf.h"

namespace merovin::image {
namespace {

std::string TskError() {
  const char* text = tsk_error_get();
  std::string error = text != nullptr ? text : "not readable";
  tsk_error_reset();
  return error;
}

// The partition's number as the system counts it: a primary slot gives 1
// to 4, the logical partitions of an extended chain follow from 5, a GPT
// entry its index plus one.
std::string PartitionName(const TSK_VS_INFO* vs, const TSK_VS_PART_INFO* part, int& logical) {
  if (vs->vstype == TSK_VS_TYPE_DOS && part->table_num > 0) return "p" + std::to_string(5 + logical++);
  return "p" + std::to_string(static_cast<int>(part->slot_num) + 1);
}

void OpenFilesystem(Volume& volume, TSK_FS_INFO* fs) {
  if (fs == nullptr) {
    volume.problem = TskError();
    return;
  }
  volume.fs = fs;
  const char* name = tsk_fs_type_toname(fs->ftype);
  volume.filesystem = name != nullptr ? name : "unknown";
  if (fs->last_block_act < fs->last_block)
    volume.warnings.push_back("the filesystem has " + std::to_string(fs->last_block + 1) + " blocks, the image holds " +
                              std::to_string(fs->last_block_act + 1) + " of them (a truncated image?)");
}

// Partitions that reach past the end of the image or overlap one before
// them are read all the same, and said to be.
void WarnOfPlacement(std::vector<Volume>& volumes, std::uint64_t imageSize) {
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    Volume& v = volumes[i];
    if (v.offset + v.length > imageSize)
      v.warnings.push_back("the partition ends at byte " + std::to_string(v.offset + v.length) +
                           ", past the end of the image (" + std::to_string(imageSize) + " bytes)");
    for (std::size_t j = 0; j < i; ++j) {
      const Volume& before = volumes[j];
      if (v.offset < before.offset + before.length && before.offset < v.offset + v.length)
        v.warnings.push_back("the partition overlaps " + before.name);
    }
  }
}

}  // namespace

std::shared_ptr<Image> Image::Open(const std::string& path, std::string& error) {
  if (!LoadImageLibraries(error)) return nullptr;
  std::shared_ptr<Image> image(new Image);
  image->path_ = path;
  // An EWF image is opened with all its segments, found from the first by
  // their names; anything else opens as raw, and a first piece named .001
  // brings the pieces that follow it.
  const bool ewf = LooksLikeEwf(path);
  if (ewf) {
    if (const std::string problem = EwfProblem(path); !problem.empty()) {
      error = path + ": " + problem;
      return nullptr;
    }
  }
  image->img_ = tsk_img_open_utf8_sing(path.c_str(), ewf ? TSK_IMG_TYPE_EWF_EWF : TSK_IMG_TYPE_RAW, 0);
  if (image->img_ == nullptr) {
    error = path + ": " + TskError();
    return nullptr;
  }
  image->size_ = image->img_->size > 0 ? static_cast<std::uint64_t>(image->img_->size) : 0;
  if (ewf) {
    image->format_ = "ewf";
    image->segments_ = EwfSegments(path);
  } else {
    for (int i = 0; i < image->img_->num_img && image->img_->images != nullptr; ++i)
      image->segments_.emplace_back(image->img_->images[i]);
    image->format_ = image->segments_.size() > 1 ? "split-raw" : "raw";
  }
  if (image->segments_.empty()) image->segments_.push_back(path);
  image->AddVolumes();
  if (image->volumes_.empty()) {
    error = path + ": neither a partition table nor a filesystem that can be read";
    return nullptr;
  }
  return image;
}

void Image::AddVolumes() {
  vs_ = tsk_vs_open(img_, 0, TSK_VS_TYPE_DETECT);
  if (vs_ == nullptr) {
    tsk_error_reset();
    // A filesystem on the whole disk, or nothing that can be read.
    TSK_FS_INFO* fs = tsk_fs_open_img(img_, 0, TSK_FS_TYPE_DETECT);
    if (fs == nullptr) {
      tsk_error_reset();
      return;
    }
    Volume whole;
    whole.name = kWholeDiskVolume;
    whole.length = size_;
    OpenFilesystem(whole, fs);
    volumes_.push_back(std::move(whole));
    return;
  }
  std::set<std::string> names;
  int logical = 0;
  for (TSK_PNUM_T i = 0; i < vs_->part_count && volumes_.size() < kMaxVolumes; ++i) {
    const TSK_VS_PART_INFO* part = tsk_vs_part_get(vs_, i);
    if (part == nullptr || (part->flags & TSK_VS_PART_FLAG_ALLOC) == 0) continue;
    Volume volume;
    volume.name = PartitionName(vs_, part, logical);
    // Two entries claiming one number (a damaged table): the later one is
    // named by its place in the list instead, so that every name is unique.
    if (!names.insert(volume.name).second) {
      volume.name = "v" + std::to_string(i);
      names.insert(volume.name);
    }
    volume.offset = static_cast<std::uint64_t>(part->start) * vs_->block_size;
    volume.length = static_cast<std::uint64_t>(part->len) * vs_->block_size;
    if (volume.offset >= size_) {
      volume.problem = "the partition starts at byte " + std::to_string(volume.offset) +
                       ", past the end of the image (" + std::to_string(size_) + " bytes)";
    } else {
      OpenFilesystem(volume, tsk_fs_open_vol(part, TSK_FS_TYPE_DETECT));
    }
    volumes_.push_back(std::move(volume));
  }
  WarnOfPlacement(volumes_, size_);
}

const Volume* Image::FindVolume(const std::string& name) const {
  for (const Volume& volume : volumes_)
    if (volume.name == name) return &volume;
  return nullptr;
}

std::size_t Image::ReadMedia(std::uint64_t offset, void* buffer, std::size_t count) const {
  if (offset >= size_ || count == 0) return 0;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
  std::lock_guard<std::mutex> hold(lock_);
  const ssize_t got = tsk_img_read(img_, static_cast<TSK_OFF_T>(offset), static_cast<char*>(buffer), want);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

Image::~Image() {
  for (Volume& volume : volumes_)
    if (volume.fs != nullptr) tsk_fs_close(volume.fs);
  if (vs_ != nullptr) tsk_vs_close(vs_);
  if (img_ != nullptr) tsk_img_close(img_);
}

}  // namespace merovin::image
