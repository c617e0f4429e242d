/*
 * Builds the three file images of one block in memory and sums them up for the schema and
 * last-write-block files. The nodes come first, as their times and record types fill the span that
 * all three headers share. The data file follows, because the index and timeline need its node
 * starts, and the summary comes last, since it reads all three sizes.
 */
#include "mkdb/BlockFiles.h"

#include "mkdb/EntryFiles.h"

namespace merovin::mkdb {

// Normal with motion gives All, motion with alarm gives Event, and so does 0.
std::uint32_t DataBlockType(std::uint32_t recTypes) {
  if (recTypes == kRecNormal) return records::BlockHeader::kTypeDataNormal;
  if ((recTypes & kRecNormal) == 0) return records::BlockHeader::kTypeDataEvent;
  return records::BlockHeader::kTypeDataAll;
}

namespace {

BlockSummary Summarize(const std::vector<NodePlan>& nodes, const BlockImages& images) {
  BlockSummary s;
  s.startTime = nodes.front().time;
  s.endTime = nodes.back().time;
  for (const NodePlan& node : nodes) {
    s.recType |= node.recType;
    std::uint64_t& bytes = node.recType == kRecMotion ? s.motionBytes
                           : node.recType == kRecAlarm ? s.alarmBytes
                                                       : s.normalBytes;
    bytes += node.ChunkSize();
  }
  s.fileBytes = images.index.size() + images.data.bytes.size() + images.timeline.size();
  // An index of 169 bytes with 40-byte entries has its last one at 129. The image must hold at
  // least one entry.
  s.lastIndexOffset = static_cast<std::int32_t>(images.index.size() - records::BlobIndexEntry::kSize);
  s.lastTimelineOffset = static_cast<std::int32_t>(images.timeline.size() - records::BlobTimelineEntry::kSize);
  s.lastNodeOffset = static_cast<std::int32_t>(images.data.nodeStarts.back());
  // A single chunk has none before it and gives 0.
  s.lastPrevChunkSize = nodes.size() > 1 ? nodes[nodes.size() - 2].ChunkSize() : 0;
  return s;
}

}  // namespace

BlockImages BuildBlock(const Plan& plan, std::uint32_t b) {
  const BlockPlan& block = plan.blocks[b];
  std::vector<NodePlan> nodes = MakeNodes(plan, b);
  BlockSpan span;
  span.startTime = nodes.front().time;
  span.endTime = nodes.back().time;
  std::uint32_t recTypes = 0;
  for (const NodePlan& node : nodes) recTypes |= node.recType;
  span.blockType = DataBlockType(recTypes);

  BlockImages images;
  images.data = BuildDataFile(plan, block, nodes, span);
  images.index = BuildIndexFile(plan, block, nodes, images.data.nodeStarts, span);
  images.timeline = BuildTimelineFile(plan, block, nodes, images.data.nodeStarts, span);
  images.summary = Summarize(nodes, images);
  return images;
}

}  // namespace merovin::mkdb
