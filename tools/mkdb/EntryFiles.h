#pragma once
// The blob index file (.bdx) and the blob timeline file (.btl) of a block:
// the header, then 40-byte entries that point at chunk nodes of the data file.
#include <cstdint>
#include <vector>

#include "mkdb/BlockHeader.h"
#include "mkdb/Plan.h"
#include "mkdb/Record.h"

namespace merovin::mkdb {

// One index entry per group of pictures: from a key frame up to the next.
Bytes BuildIndexFile(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes,
                     const std::vector<std::uint64_t>& nodeStarts, BlockSpan span);

// One timeline entry per run of chunks of one record type within one second.
Bytes BuildTimelineFile(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes,
                        const std::vector<std::uint64_t>& nodeStarts, BlockSpan span);

}  // namespace merovin::mkdb
