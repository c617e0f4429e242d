#pragma once
// Which parts of a deleted file lie in blocks that its filesystem has since
// given to another file: the filesystem's allocation map says such a block
// is in use, and a deleted file uses none, so its bytes there belong to the
// file that took the block.
#include <tsk/libtsk.h>

#include <cstdint>
#include <vector>

#include "base/Reader.h"

namespace merovin::image {

// No file is told in more reused ranges than this; past it, the last range
// runs to the end of the file (a file scattered over millions of reused
// blocks stays bounded in memory, and none of its bytes there is shown).
inline constexpr std::size_t kMaxReusedRanges = 4096;

// The reused parts of the deleted file, in file order, apart, within
// [0, size). The caller holds the image's lock.
std::vector<Tovi::ByteRange> FindReusedRanges(TSK_FS_FILE* file, std::uint64_t size);

}  // namespace merovin::image
