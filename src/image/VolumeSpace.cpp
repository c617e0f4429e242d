/*
 * Maps a filesystem's unused blocks and its deleted files to byte offsets within their volume.
 * BlockOffset does the conversion for both walks: OnFreeBlock joins free blocks into runs for
 * UnallocatedRuns, and OnFileBlock joins a file's blocks into extents for ExtentsOf.
 * FindDeletedFiles goes through the folder tree and calls ExtentsOf for each deleted file it
 * meets. InAllocatedBlock goes the other way, from a volume offset to its block. Failed library
 * walks keep what they gathered and clear the library's error state.
 */
#include "image/VolumeSpace.h"

#include "image/FsTree.h"
#include "image/Libraries.h"

#include <algorithm>
#include <set>
#include <utility>

namespace merovin::image {
namespace {

// Where the block lies in the volume; false when the filesystem's numbers
// put it (or its end) outside any offset (a damaged superblock).
bool BlockOffset(const TSK_FS_INFO* fs, std::uint64_t volumeStart, TSK_DADDR_T block, std::uint64_t& offset) {
  std::uint64_t bytes = 0, at = 0, end = 0;
  // Block 10 of 4096 bytes, with fs->offset and volumeStart both 1048576, lies at 1089536 in the
  // image and so at 40960 in the volume. The last sum demands room for two blocks behind the
  // start, so that a caller can add a block size to the result without wrapping.
  if (fs->offset < 0 || __builtin_mul_overflow(static_cast<std::uint64_t>(block), fs->block_size, &bytes) ||
      __builtin_add_overflow(static_cast<std::uint64_t>(fs->offset), bytes, &at) || at < volumeStart ||
      __builtin_add_overflow(at, std::uint64_t{fs->block_size} * 2, &end))
    return false;
  offset = at - volumeStart;
  return true;
}

struct RunWalk {
  const TSK_FS_INFO* fs;
  std::uint64_t volumeStart;
  std::size_t max;
  std::vector<Tovi::ByteRange> runs;
  TSK_DADDR_T last = 0;  // the last block looked at
};

TSK_WALK_RET_ENUM OnFreeBlock(const TSK_FS_BLOCK* block, void* context) {
  auto& walk = *static_cast<RunWalk*>(context);
  std::uint64_t at = 0;
  if (!BlockOffset(walk.fs, walk.volumeStart, block->addr, at)) return TSK_WALK_CONT;
  const std::uint64_t end = at + walk.fs->block_size;
  // Neighbouring blocks grow one run: blocks 5, 6 and 7 of 4096 bytes give [20480, 32768) when the
  // filesystem starts with the volume.
  if (!walk.runs.empty() && walk.runs.back().end == at) {
    walk.runs.back().end = end;
  } else {
    // The walk stops only when a block would open a run too many, so the last run is complete.
    // This block is not recorded in last, which lets the next call take it up again.
    if (walk.runs.size() >= walk.max) return TSK_WALK_STOP;
    walk.runs.push_back({at, end});
  }
  walk.last = block->addr;
  return TSK_WALK_CONT;
}

struct ExtentWalk {
  TSK_FS_INFO* fs;
  std::uint64_t volumeStart, size;
  std::size_t room;
  std::vector<Extent> extents;
};

TSK_WALK_RET_ENUM OnFileBlock(TSK_FS_FILE*, TSK_OFF_T offset, TSK_DADDR_T address, char*, size_t length,
                              TSK_FS_BLOCK_FLAG_ENUM flags, void* context) {
  auto& walk = *static_cast<ExtentWalk*>(context);
  // Compressed blocks are left out as well, because their bytes on disk are not the file's bytes
  // one for one, which an Extent promises.
  if ((flags & (TSK_FS_BLOCK_FLAG_RES | TSK_FS_BLOCK_FLAG_SPARSE | TSK_FS_BLOCK_FLAG_COMP)) != 0 || offset < 0 ||
      length == 0)
    return TSK_WALK_CONT;
  if (address < walk.fs->first_block || address > walk.fs->last_block) return TSK_WALK_CONT;
  // A block a live file uses now holds that file's bytes.
  if ((walk.fs->block_getflags(walk.fs, address) & TSK_FS_BLOCK_FLAG_ALLOC) != 0) return TSK_WALK_CONT;
  const auto at = static_cast<std::uint64_t>(offset);
  std::uint64_t volume = 0;
  if (at >= walk.size || !BlockOffset(walk.fs, walk.volumeStart, address, volume)) return TSK_WALK_CONT;
  // Cut at the file's size: for 5000 bytes, the block at file offset 4096 counts for 904 bytes.
  const std::uint64_t count = std::min<std::uint64_t>(length, walk.size - at);
  std::vector<Extent>& extents = walk.extents;
  // An extent grows only when the block follows on both in the file and in the volume. After {0,
  // 40960, 4096}, file offset 4096 at volume offset 45056 makes the length 8192; at 81920 it
  // starts a second extent.
  if (!extents.empty() && extents.back().at + extents.back().length == at &&
      extents.back().volume + extents.back().length == volume) {
    extents.back().length += count;
    return TSK_WALK_CONT;
  }
  // A file that runs out of room keeps the extents found up to here.
  if (extents.size() >= walk.room) return TSK_WALK_STOP;
  std::uint64_t volumeEnd = 0;
  if (__builtin_add_overflow(volume, count, &volumeEnd)) return TSK_WALK_CONT;
  extents.push_back({at, volume, count});
  return TSK_WALK_CONT;
}

// Opens the file by its metadata address alone, without a name. The caller must have checked that
// block_getflags is set, since OnFileBlock calls it unchecked. The extents are plain numbers, so
// they outlive the file handle closed here.
std::vector<Extent> ExtentsOf(TSK_FS_INFO* fs, std::uint64_t volumeStart, TSK_INUM_T address, std::uint64_t size,
                              std::size_t room) {
  TSK_FS_FILE* file = tsk_fs_file_open_meta(fs, nullptr, address);
  if (file == nullptr) {
    tsk_error_reset();
    return {};
  }
  ExtentWalk walk{fs, volumeStart, size, room, {}};
  const auto flags = static_cast<TSK_FS_FILE_WALK_FLAG_ENUM>(TSK_FS_FILE_WALK_FLAG_AONLY |
                                                             TSK_FS_FILE_WALK_FLAG_NOSPARSE);
  if (tsk_fs_file_walk(file, flags, OnFileBlock, &walk) != 0) tsk_error_reset();
  tsk_fs_file_close(file);
  std::sort(walk.extents.begin(), walk.extents.end(), [](const Extent& a, const Extent& b) { return a.at < b.at; });
  return std::move(walk.extents);
}

}  // namespace

// Start with next at fs->first_block: a value below it gives an empty result and leaves next as it
// was. When exactly max runs were found, next may still lie before the end, and a further call can
// come back empty. A walk that ends with fewer than max runs, even through an error, puts next
// behind the last block, so a loop over the calls ends.
std::vector<Tovi::ByteRange> UnallocatedRuns(TSK_FS_INFO* fs, std::uint64_t volumeStart, TSK_DADDR_T& next,
                                             std::size_t max) {
  if (fs == nullptr || next > fs->last_block || next < fs->first_block || max == 0) return {};
  RunWalk walk{fs, volumeStart, max, {}, next};
  const auto flags = static_cast<TSK_FS_BLOCK_WALK_FLAG_ENUM>(TSK_FS_BLOCK_WALK_FLAG_UNALLOC |
                                                              TSK_FS_BLOCK_WALK_FLAG_AONLY);
  // The AONLY flag asks for addresses only, so no block content is read.
  if (tsk_fs_block_walk(fs, next, fs->last_block, flags, OnFreeBlock, &walk) != 0) tsk_error_reset();
  // A walk that stopped at its limit goes on at the block it stopped at;
  // one that ran through ends the volume's runs.
  next = walk.runs.size() >= max ? walk.last + 1 : fs->last_block + 1;
  return std::move(walk.runs);
}

// Undoes the sum of BlockOffset: with the filesystem at the volume's start and 4096-byte blocks,
// offset 10000 falls in block 2. False also covers offsets before the filesystem or outside its
// blocks, so it does not by itself mean that a block is free.
bool InAllocatedBlock(TSK_FS_INFO* fs, std::uint64_t volumeStart, std::uint64_t offset) {
  if (fs == nullptr || fs->block_getflags == nullptr || fs->block_size == 0 || fs->offset < 0) return false;
  std::uint64_t at = 0;
  if (__builtin_add_overflow(offset, volumeStart, &at) || at < static_cast<std::uint64_t>(fs->offset)) return false;
  const TSK_DADDR_T block = (at - static_cast<std::uint64_t>(fs->offset)) / fs->block_size;
  if (block < fs->first_block || block > fs->last_block) return false;
  return (fs->block_getflags(fs, block) & TSK_FS_BLOCK_FLAG_ALLOC) != 0;
}

std::vector<DeletedFile> FindDeletedFiles(TSK_FS_INFO* fs, std::uint64_t volumeStart) {
  std::vector<DeletedFile> files;
  if (fs == nullptr || fs->block_getflags == nullptr) return files;
  FsTree tree(fs);
  // An explicit stack instead of recursion, so that deep folder nesting cannot exhaust the call
  // stack.
  std::vector<std::pair<TSK_INUM_T, std::string>> folders{{tree.Root(), ""}};
  // The root counts as seen from the start, so an entry that leads back to it is not walked again.
  std::set<TSK_INUM_T> seen{tree.Root()};
  std::size_t extents = 0;
  while (!folders.empty() && files.size() < kMaxDeletedFiles && extents < kMaxDeletedExtents) {
    // Moved out before pop_back, which destroys the element.
    const auto [address, path] = std::move(folders.back());
    folders.pop_back();
    const std::shared_ptr<const FsFolder> folder = tree.List(address);
    for (const FsEntry& entry : folder->entries) {
      const std::string at = path + "/" + entry.name;
      // Folders are handled before the deleted test below: live ones can hold deleted files, and
      // deleted ones are searched too unless their entry was reused.
      if (entry.kind == Tovi::EntryKind::Folder) {
        if (entry.reused) continue;  // its entry now holds a live folder, listed under its own name
        // Each folder once, whatever names lead to it again.
        if (seen.size() < kMaxFoldersWalked && seen.insert(entry.address).second) folders.emplace_back(entry.address, at);
        continue;
      }
      if (!entry.deleted || entry.reused || entry.kind != Tovi::EntryKind::File || entry.size == 0) continue;
      // Leaves only this folder's loop; the while condition tests the same limits and ends the
      // search.
      if (files.size() >= kMaxDeletedFiles || extents >= kMaxDeletedExtents) break;
      // Each file gets just the room that is left, so the total cannot pass kMaxDeletedExtents:
      // with 1048570 of 1048576 used, the next file gets at most 6.
      DeletedFile file{at, entry.size, ExtentsOf(fs, volumeStart, entry.address, entry.size, kMaxDeletedExtents - extents)};
      // Nothing of this file can be read from free blocks any more, so it is not listed.
      if (file.extents.empty()) continue;
      extents += file.extents.size();
      files.push_back(std::move(file));
    }
  }
  // The stack visits the last pushed folder first, so the order found is not the order of paths.
  std::sort(files.begin(), files.end(), [](const DeletedFile& a, const DeletedFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace merovin::image
