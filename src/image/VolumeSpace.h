#pragma once
// Where in a volume its filesystem keeps nothing any more: the runs of
// blocks it does not use, and the deleted files whose names it still holds
// with the blocks that are still theirs. Offsets are the volume's (from its
// first byte). The caller holds the image's lock for every call.
#include <tsk/libtsk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Reader.h"

namespace merovin::image {

// A piece of a file lying whole in the volume: length bytes at file offset
// at lie at volume offset volume.
struct Extent {
  std::uint64_t at = 0;
  std::uint64_t volume = 0;
  std::uint64_t length = 0;
};

struct DeletedFile {
  std::string path;             // from the filesystem's root, "/" between names
  std::uint64_t size = 0;       // as its metadata entry says
  std::vector<Extent> extents;  // in file order; blocks taken by another file since left out
};

// No more deleted files are listed than this, no more extents all
// together, no more folders are looked through: a filesystem made to hold
// millions of them stays bounded in memory.
inline constexpr std::size_t kMaxDeletedFiles = 65536;
inline constexpr std::size_t kMaxDeletedExtents = std::size_t{1} << 20;
inline constexpr std::size_t kMaxFoldersWalked = 1 << 18;

// Up to max runs of unallocated blocks from block next on, each as a range
// of the volume; next moves behind the last block looked at. Empty when no
// block is left. volumeStart is where the volume starts in its image.
std::vector<Tovi::ByteRange> UnallocatedRuns(TSK_FS_INFO* fs, std::uint64_t volumeStart, TSK_DADDR_T& next,
                                             std::size_t max);

// Whether the byte at the volume offset lies in a block the filesystem
// says is in use.
bool InAllocatedBlock(TSK_FS_INFO* fs, std::uint64_t volumeStart, std::uint64_t offset);

// The deleted files the filesystem still names (their metadata entry not
// taken by a live file since) that have bytes left in blocks no live file
// uses, sorted by path.
std::vector<DeletedFile> FindDeletedFiles(TSK_FS_INFO* fs, std::uint64_t volumeStart);

}  // namespace merovin::image
