/*
 * Writes the two kinds of entry file of a block by grouping neighbouring chunks into runs and
 * storing one fixed-size record per run behind the block header. Index and timeline share this
 * path and differ in the rule that starts a run, the fields of the entry and the block type. The
 * nodes and nodeStarts passed in must come from the same finished layout, as they are matched by
 * position.
 */
#include "mkdb/EntryFiles.h"

#include <functional>

namespace merovin::mkdb {
namespace {

using Index = records::BlobIndexEntry;
using Timeline = records::BlobTimelineEntry;

struct Run {
  std::size_t first, last;  // chunk indexes, both inside the run
};

// Splits the chunks into runs; a run begins where startsRun says so.
std::vector<Run> Runs(std::size_t count, const std::function<bool(std::size_t)>& startsRun) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < count; ++i) {
    // The first chunk opens a run without asking startsRun, so the callback is not called with 0
    // and may look at chunk i - 1.
    if (runs.empty() || startsRun(i))
      runs.push_back({i, i});
    else
      runs.back().last = i;
  }
  return runs;
}

Bytes EntryFile(const Plan& plan, const BlockPlan& block, BlockSpan span, const std::vector<Record>& entries) {
  // span is a copy, and here the last node means the last entry: three entries put it 80 bytes
  // behind the header. entries must not be empty, or size() - 1 wraps around.
  span.lastNodeOffset = static_cast<std::int32_t>(records::BlockHeader::kSize + Index::kSize * (entries.size() - 1));
  Bytes bytes;
  BlockHeaderRecord(plan, block, span).AppendTo(bytes);
  for (const Record& e : entries) e.AppendTo(bytes);
  return bytes;
}

// The end time is the time stamp of the last chunk, not the moment that chunk ends, so a run of
// one chunk has equal start and end.
Record SpanEntry(const NodePlan& first, const NodePlan& last) {
  // The index and timeline entries share these fields.
  static_assert(Index::StartTime.offset == Timeline::StartTime.offset && Index::EndTime.offset == Timeline::EndTime.offset &&
                Index::OverlapId.offset == Timeline::OverlapId.offset && Index::kSize == Timeline::kSize);
  Record e(Index::kSize);
  e.S64(Index::StartTime, first.time).S64(Index::EndTime, last.time).U32(Index::OverlapId, 0);
  return e;
}

}  // namespace

bool StartsIndexRun(const std::vector<NodePlan>& nodes, std::size_t i) { return (nodes[i].flags & 1) != 0; }

bool StartsTimelineRun(const std::vector<NodePlan>& nodes, std::size_t i) {
  constexpr std::int64_t kSecond = 1000000;
  // Compares whole seconds of the clock, not the distance between chunks: 1999999 and 2000000 are
  // split, while 2000000 and 2999999 stay together. Needs i > 0.
  return nodes[i].recType != nodes[i - 1].recType || nodes[i].time / kSecond != nodes[i - 1].time / kSecond;
}

Record IndexEntry(const std::vector<NodePlan>& nodes, std::size_t first, std::size_t last, std::uint64_t nodeStart) {
  std::uint32_t recTypes = 0;
  // An index run may mix record types, so their bits are merged: types 1 and 4 give 5. A timeline
  // run has one type and takes it from its first chunk.
  for (std::size_t i = first; i <= last; ++i) recTypes |= nodes[i].recType;
  Record e = SpanEntry(nodes[first], nodes[last]);
  e.S32(Index::ChunkNodeOffset, static_cast<std::int32_t>(nodeStart));
  e.U32(Index::ChunkNodeCount, static_cast<std::uint32_t>(last - first + 1));
  e.U32(Index::Flags, recTypes);
  return e;
}

Record TimelineEntry(const std::vector<NodePlan>& nodes, std::size_t first, std::size_t last, std::uint64_t nodeStart) {
  Record e = SpanEntry(nodes[first], nodes[last]);
  e.U32(Timeline::RecType, nodes[first].recType);
  e.S32(Timeline::ChunkNodeOffset, static_cast<std::int32_t>(nodeStart));
  e.U32(Timeline::Flags, 0);
  return e;
}

Bytes BuildIndexFile(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes,
                     const std::vector<std::uint64_t>& nodeStarts, BlockSpan span) {
  std::vector<Record> entries;
  for (const Run& run : Runs(nodes.size(), [&](std::size_t i) { return StartsIndexRun(nodes, i); }))
    entries.push_back(IndexEntry(nodes, run.first, run.last, nodeStarts[run.first]));
  // Changes only this function's copy of the span, so the caller can pass the same one for the
  // other files.
  span.blockType = records::BlockHeader::kTypeIndex;
  return EntryFile(plan, block, span, entries);
}

Bytes BuildTimelineFile(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes,
                        const std::vector<std::uint64_t>& nodeStarts, BlockSpan span) {
  std::vector<Record> entries;
  for (const Run& run : Runs(nodes.size(), [&](std::size_t i) { return StartsTimelineRun(nodes, i); }))
    entries.push_back(TimelineEntry(nodes, run.first, run.last, nodeStarts[run.first]));
  span.blockType = records::BlockHeader::kTypeTimeline;
  return EntryFile(plan, block, span, entries);
}

}  // namespace merovin::mkdb
