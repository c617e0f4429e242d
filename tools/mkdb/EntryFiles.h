#pragma once
// The blob index file (.bdx) and the blob timeline file (.btl) of a block:
// the header, then 40-byte entries that point at chunk nodes of the data file.
#include <cstdint>
#include <vector>

#include "mkdb/BlockHeader.h"
#include "mkdb/Plan.h"
#include "mkdb/Record.h"

namespace merovin::mkdb {

// Whether chunk i (i > 0) begins a new index entry (a key frame) or a new
// timeline entry (another record type, or another second).
bool StartsIndexRun(const std::vector<NodePlan>& nodes, std::size_t i);
bool StartsTimelineRun(const std::vector<NodePlan>& nodes, std::size_t i);
// The entry of the chunks first..last, the first of which starts at nodeStart.
Record IndexEntry(const std::vector<NodePlan>& nodes, std::size_t first, std::size_t last, std::uint64_t nodeStart);
Record TimelineEntry(const std::vector<NodePlan>& nodes, std::size_t first, std::size_t last, std::uint64_t nodeStart);

// One index entry per group of pictures: from a key frame up to the next.
Bytes BuildIndexFile(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes,
                     const std::vector<std::uint64_t>& nodeStarts, BlockSpan span);

// One timeline entry per run of chunks of one record type within one second.
Bytes BuildTimelineFile(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes,
                        const std::vector<std::uint64_t>& nodeStarts, BlockSpan span);

}  // namespace merovin::mkdb
