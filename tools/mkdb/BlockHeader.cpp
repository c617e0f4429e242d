#include "mkdb/BlockHeader.h"

namespace merovin::mkdb {

Record BlockHeaderRecord(const Plan& plan, const BlockPlan& block, const BlockSpan& span) {
  using namespace blockheader;
  const StreamPlan& stream = plan.streams[block.stream];
  Record h(kSize);
  h.U32(kStructSize, kSize).U32(kVersion, 1).U32(kOemId, 0);
  h.StreamId(kStreamId, stream.guid, stream.index).U32(kBlockId, block.id).U32(kBlockType, span.blockType);
  h.U32(kPrevBlockId, block.prevId).U32(kNextBlockId, block.nextId);
  h.S32(kFirstNodeOffset, span.firstNodeOffset).S32(kLastNodeOffset, span.lastNodeOffset);
  h.S64(kStartTime, span.startTime).S64(kEndTime, span.endTime);
  // One recording without clock changes: every overlap id is 0.
  h.U32(kStartOverlapId, 0).U32(kEndOverlapId, 0).U32(kLastOverlapId, 0).U32(kFlags, 0);
  return h;
}

}  // namespace merovin::mkdb
