/*
 * Finds the stretches of a file whose blocks the filesystem marks as allocated, as byte ranges of
 * the file. The library calls OnBlock for each block of the file; it filters the blocks and
 * gathers ranges in the Walk passed as context. FindReusedRanges starts that walk, then sorts and
 * joins what it gathered.
 */
#include "image/ReusedBlocks.h"

#include "image/Libraries.h"

#include <algorithm>

namespace merovin::image {
namespace {

struct Walk {
  TSK_FS_INFO* fs;
  std::uint64_t size;
  std::vector<Tovi::ByteRange> ranges;
};

TSK_WALK_RET_ENUM OnBlock(TSK_FS_FILE*, TSK_OFF_T offset, TSK_DADDR_T address, char*, size_t length,
                          TSK_FS_BLOCK_FLAG_ENUM flags, void* context) {
  auto& walk = *static_cast<Walk*>(context);
  // Bytes held in the metadata entry itself (NTFS resident data) or never
  // written (sparse) lie in no block another file could take.
  if ((flags & (TSK_FS_BLOCK_FLAG_RES | TSK_FS_BLOCK_FLAG_SPARSE)) != 0 || offset < 0 || length == 0)
    return TSK_WALK_CONT;
  // Checked before block_getflags is asked, since a damaged metadata entry can name blocks the
  // filesystem does not have.
  if (address < walk.fs->first_block || address > walk.fs->last_block) return TSK_WALK_CONT;
  if ((walk.fs->block_getflags(walk.fs, address) & TSK_FS_BLOCK_FLAG_ALLOC) == 0) return TSK_WALK_CONT;
  const auto start = static_cast<std::uint64_t>(offset);
  if (start >= walk.size) return TSK_WALK_CONT;
  // The last block usually reaches past the file's end: with size 10000 and 4096-byte blocks, the
  // third gives [8192, 10000), not [8192, 12288).
  const std::uint64_t end = std::min<std::uint64_t>(walk.size, start + length);
  std::vector<Tovi::ByteRange>& ranges = walk.ranges;
  if (!ranges.empty() && ranges.back().end >= start && ranges.back().start <= start) {
    ranges.back().end = std::max(ranges.back().end, end);
  } else if (ranges.size() >= kMaxReusedRanges) {
    // At the limit the rest of the file counts as reused, so the answer errs towards too much
    // rather than leaving a reused block out.
    ranges.back().end = walk.size;
    return TSK_WALK_STOP;
  } else {
    ranges.push_back({start, end});
  }
  return TSK_WALK_CONT;
}

}  // namespace

std::vector<Tovi::ByteRange> FindReusedRanges(TSK_FS_FILE* file, std::uint64_t size) {
  Walk walk{file->fs_info, size, {}};
  if (walk.fs == nullptr || walk.fs->block_getflags == nullptr || size == 0) return {};
  // A walk that fails part way still counts for the ranges gathered so far; only the library's
  // error state is cleared.
  if (tsk_fs_file_walk(file, TSK_FS_FILE_WALK_FLAG_AONLY, OnBlock, &walk) != 0) tsk_error_reset();
  // The walk gives blocks in file order as a rule; sort and join to be sure.
  std::vector<Tovi::ByteRange>& ranges = walk.ranges;
  std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  std::vector<Tovi::ByteRange> joined;
  for (const Tovi::ByteRange& r : ranges) {
    // With <=, ranges that merely touch are joined too: [0, 4096) and [4096, 8192) become [0,
    // 8192).
    if (!joined.empty() && r.start <= joined.back().end) {
      joined.back().end = std::max(joined.back().end, r.end);
    } else {
      joined.push_back(r);
    }
  }
  return joined;
}

}  // namespace merovin::image
