#pragma once
// The folders and files of one filesystem inside an image, as The Sleuth Kit
// lists them: each folder's entries by name, deleted ones among them,
// remembered once listed (an image does not change while it is read). The
// caller holds the image's lock for every call.
#include <tsk/libtsk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Reader.h"

namespace merovin::image {

struct FsEntry {
  std::string name;
  TSK_INUM_T address = 0;  // the metadata entry the name leads to
  Tovi::EntryKind kind = Tovi::EntryKind::None;
  std::uint64_t size = 0;
  std::optional<std::int64_t> modified;  // microseconds since 1970 UTC
  bool deleted = false;
  // A deleted name whose metadata entry now belongs to another, live file:
  // the bytes it leads to are not this file's.
  bool reused = false;
  // A folder that is one of the folders above it on the path that led to it
  // (a filesystem loop): listing it would lead round forever.
  bool loop = false;
};

struct FsFolder {
  bool listed = false;
  std::vector<FsEntry> entries;  // sorted by name, each name once
  bool truncated = false;
  std::string error;
  const FsEntry* Find(const std::string& name) const;
};

class FsTree {
 public:
  explicit FsTree(TSK_FS_INFO* fs) : fs_(fs) {}
  TSK_FS_INFO* Fs() const { return fs_; }
  TSK_INUM_T Root() const { return fs_->root_inum; }
  // The folder's entries ("." and ".." and The Sleuth Kit's own orphan
  // folder left out), at most kMaxListing of them.
  std::shared_ptr<const FsFolder> List(TSK_INUM_T folder);
  // The entry that the components lead to from the root; null when one of
  // them is missing or a component before the last is no folder. An empty
  // list names the root, which comes back as a folder entry. A folder met
  // again below itself comes back marked loop, and nothing lies below it.
  std::optional<FsEntry> Find(const std::vector<std::string>& components);

 private:
  TSK_FS_INFO* fs_;
  std::map<TSK_INUM_T, std::shared_ptr<const FsFolder>> folders_;
  std::size_t cached_ = 0;  // entries held in folders_
};

}  // namespace merovin::image
