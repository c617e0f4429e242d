/*
 * Fills the header record that a block's files share. Stream and chain links come from the plan,
 * while type, offsets and times come from the span.
 */
#include "mkdb/BlockHeader.h"

namespace merovin::mkdb {

Record BlockHeaderRecord(const Plan& plan, const BlockPlan& block, const BlockSpan& span) {
  using F = records::BlockHeader;
  const StreamPlan& stream = plan.streams[block.stream];
  Record h(F::kSize);
  h.U32(F::StructSize, F::kSize).U32(F::Version, 1).U32(F::OemId, 0);
  h.StreamId(F::StreamId, stream.guid, stream.index).U32(F::BlockId, block.id).U32(F::BlockType, span.blockType);
  h.U32(F::PrevBlockId, block.prevId).U32(F::NextBlockId, block.nextId);
  // The first offset is the header's own size unless the caller sets another; the last differs
  // from file to file.
  h.S32(F::FirstNodeOffset, span.firstNodeOffset).S32(F::LastNodeOffset, span.lastNodeOffset);
  h.S64(F::StartTime, span.startTime).S64(F::EndTime, span.endTime);
  // One recording without clock changes: every overlap id is 0.
  h.U32(F::StartOverlapId, 0).U32(F::EndOverlapId, 0).U32(F::LastOverlapId, 0).U32(F::Flags, 0);
  return h;
}

}  // namespace merovin::mkdb
