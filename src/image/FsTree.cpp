#include "image/FsTree.h"

#include "image/Libraries.h"

#include <algorithm>
#include <cstring>

#include "source/Source.h"

namespace merovin::image {
namespace {

using Tovi::EntryKind;

// No more listed entries are remembered per filesystem than this; beyond,
// the memory starts over (a walk of a huge filesystem stays bounded).
constexpr std::size_t kMaxCachedEntries = 1000000;

EntryKind KindOfMeta(TSK_FS_META_TYPE_ENUM type) {
  switch (type) {
    case TSK_FS_META_TYPE_REG:
    case TSK_FS_META_TYPE_VIRT:  // The Sleuth Kit's views of on-disk areas ($MBR, $FAT1): bytes to read
      return EntryKind::File;
    case TSK_FS_META_TYPE_DIR:
    case TSK_FS_META_TYPE_VIRT_DIR:
      return EntryKind::Folder;
    default:
      return EntryKind::Other;
  }
}

EntryKind KindOfName(TSK_FS_NAME_TYPE_ENUM type) {
  switch (type) {
    case TSK_FS_NAME_TYPE_REG:
    case TSK_FS_NAME_TYPE_VIRT:
      return EntryKind::File;
    case TSK_FS_NAME_TYPE_DIR:
    case TSK_FS_NAME_TYPE_VIRT_DIR:
      return EntryKind::Folder;
    case TSK_FS_NAME_TYPE_UNDEF:
      return EntryKind::None;
    default:
      return EntryKind::Other;
  }
}

// Seconds and nanoseconds as microseconds, cut toward zero.
std::int64_t Micros(time_t seconds, unsigned int nanos) {
  constexpr std::int64_t kLimit = INT64_MAX / 1000000 - 1;
  return std::clamp<std::int64_t>(seconds, -kLimit, kLimit) * 1000000 + nanos / 1000;
}

FsEntry EntryOf(const TSK_FS_FILE& file) {
  FsEntry entry;
  entry.name = file.name->name != nullptr ? file.name->name : "";
  entry.address = file.name->meta_addr;
  entry.deleted = (file.name->flags & TSK_FS_NAME_FLAG_UNALLOC) != 0;
  const TSK_FS_META* meta = file.meta;
  // A deleted name leading to a live metadata entry: that entry was given
  // to another file since, and tells nothing about this one.
  entry.reused = entry.deleted && meta != nullptr && (meta->flags & TSK_FS_META_FLAG_ALLOC) != 0;
  if (meta == nullptr || entry.reused) {
    entry.kind = KindOfName(file.name->type);
    return entry;
  }
  entry.kind = KindOfMeta(meta->type);
  if (entry.kind == EntryKind::File && meta->size > 0) entry.size = static_cast<std::uint64_t>(meta->size);
  if (meta->mtime != 0 || meta->mtime_nano != 0) entry.modified = Micros(meta->mtime, meta->mtime_nano);
  return entry;
}

bool Skipped(const TSK_FS_INFO* fs, const TSK_FS_NAME& name) {
  const char* text = name.name;
  return text == nullptr || *text == '\0' || std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0 ||
         // The Sleuth Kit's own folder of orphan files: listing it makes it
         // search the whole filesystem.
         name.meta_addr == TSK_FS_ORPHANDIR_INUM(fs);
}

// Each name once: a live entry wins over a deleted one of the same name
// (a FAT or ext folder often keeps both), else the first listed stays.
void Sorted(std::vector<FsEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const FsEntry& a, const FsEntry& b) {
    return a.name != b.name ? a.name < b.name : (!a.deleted && b.deleted);
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const FsEntry& a, const FsEntry& b) { return a.name == b.name; }),
                entries.end());
}

}  // namespace

const FsEntry* FsFolder::Find(const std::string& name) const {
  auto at = std::lower_bound(entries.begin(), entries.end(), name,
                             [](const FsEntry& e, const std::string& n) { return e.name < n; });
  return at != entries.end() && at->name == name ? &*at : nullptr;
}

std::shared_ptr<const FsFolder> FsTree::List(TSK_INUM_T address) {
  if (auto known = folders_.find(address); known != folders_.end()) return known->second;
  auto folder = std::make_shared<FsFolder>();
  TSK_FS_DIR* dir = tsk_fs_dir_open_meta(fs_, address);
  if (dir == nullptr) {
    const char* why = tsk_error_get();
    folder->error = why != nullptr ? why : "the folder cannot be read";
    tsk_error_reset();
  } else {
    folder->listed = true;
    const std::size_t count = tsk_fs_dir_getsize(dir);
    for (std::size_t i = 0; i < count; ++i) {
      TSK_FS_FILE* file = tsk_fs_dir_get(dir, i);
      if (file == nullptr) continue;
      if (file->name != nullptr && !Skipped(fs_, *file->name)) {
        if (folder->entries.size() >= source::kMaxListing) {
          folder->truncated = true;
          tsk_fs_file_close(file);
          break;
        }
        folder->entries.push_back(EntryOf(*file));
      }
      tsk_fs_file_close(file);
    }
    tsk_fs_dir_close(dir);
    tsk_error_reset();
    Sorted(folder->entries);
  }
  if (cached_ + folder->entries.size() > kMaxCachedEntries) {
    folders_.clear();
    cached_ = 0;
  }
  cached_ += folder->entries.size();
  folders_[address] = folder;
  return folder;
}

std::optional<FsEntry> FsTree::Find(const std::vector<std::string>& components) {
  FsEntry at;
  at.address = Root();
  at.kind = EntryKind::Folder;
  std::vector<TSK_INUM_T> above;  // the folders passed on the way
  for (const std::string& name : components) {
    // A reused name leads into another file's folder, and a loop back into
    // a folder passed: nothing of their own lies below.
    if (at.kind != EntryKind::Folder || at.reused || at.loop) return std::nullopt;
    above.push_back(at.address);
    const std::shared_ptr<const FsFolder> folder = List(at.address);
    const FsEntry* next = folder->Find(name);
    if (next == nullptr) return std::nullopt;
    at = *next;
    at.loop = at.kind == EntryKind::Folder && std::find(above.begin(), above.end(), at.address) != above.end();
  }
  return at;
}

}  // namespace merovin::image
