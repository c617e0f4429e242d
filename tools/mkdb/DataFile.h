#pragma once
// The blob data file (.bdt) of a block: its header, then each chunk laid end
// to end as a 77-byte node, the stream infos, and the payload bytes.
#include <cstdint>
#include <optional>
#include <vector>

#include "mkdb/BlockHeader.h"
#include "mkdb/Plan.h"
#include "mkdb/Record.h"

namespace merovin::mkdb {

struct DataImage {
  Bytes bytes;
  std::vector<std::uint64_t> nodeStarts;
  // Where the torn-write bytes in front of each chunk begin; the chunk's own
  // start when there are none.
  std::vector<std::uint64_t> garbageStarts;
};

// Lays out the chunks behind the header, whose span gets the offset of the
// last node. A payload may grow by a byte or two so that, past the header,
// the value 77 stands only where a node starts: a reader's resynchronising
// scan then always lands on a real node.
DataImage BuildDataFile(const Plan& plan, const BlockPlan& block, std::vector<NodePlan>& nodes, BlockSpan& span);

// Appends one chunk: its 77-byte node (linking the nodes at prev and next,
// -1 for none), its stream infos and its payload bytes.
void AppendChunk(Bytes& out, const NodePlan& node, std::int32_t prev, std::int32_t next);

// The first position at or after from whose four bytes read 77 (a node's
// size field), as a reader's resynchronising scan finds it.
std::optional<std::uint64_t> FindNodeSizeField(const Bytes& bytes, std::uint64_t from);

}  // namespace merovin::mkdb
