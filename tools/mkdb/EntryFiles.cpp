#include "mkdb/EntryFiles.h"

#include <functional>

namespace merovin::mkdb {
namespace {

struct Run {
  std::size_t first, last;  // chunk indexes, both inside the run
};

// Splits the chunks into runs; a run begins where startsRun says so.
std::vector<Run> Runs(std::size_t count, const std::function<bool(std::size_t)>& startsRun) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < count; ++i) {
    if (runs.empty() || startsRun(i))
      runs.push_back({i, i});
    else
      runs.back().last = i;
  }
  return runs;
}

Bytes EntryFile(const Plan& plan, const BlockPlan& block, BlockSpan span, const std::vector<Record>& entries) {
  span.lastNodeOffset = static_cast<std::int32_t>(blockheader::kSize + entry::kSize * (entries.size() - 1));
  Bytes bytes;
  BlockHeaderRecord(plan, block, span).AppendTo(bytes);
  for (const Record& e : entries) e.AppendTo(bytes);
  return bytes;
}

Record SpanEntry(const NodePlan& first, const NodePlan& last) {
  Record e(entry::kSize);
  e.S64(entry::kStartTime, first.time).S64(entry::kEndTime, last.time).U32(entry::kOverlapId, 0);
  return e;
}

}  // namespace

Bytes BuildIndexFile(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes,
                     const std::vector<std::uint64_t>& nodeStarts, BlockSpan span) {
  std::vector<Record> entries;
  for (const Run& run : Runs(nodes.size(), [&](std::size_t i) { return (nodes[i].flags & 1) != 0; })) {
    std::uint32_t recTypes = 0;
    for (std::size_t i = run.first; i <= run.last; ++i) recTypes |= nodes[i].recType;
    Record e = SpanEntry(nodes[run.first], nodes[run.last]);
    e.S32(entry::kIndexChunkNodeOffset, static_cast<std::int32_t>(nodeStarts[run.first]));
    e.U32(entry::kIndexChunkNodeCount, static_cast<std::uint32_t>(run.last - run.first + 1));
    e.U32(entry::kIndexFlags, recTypes);
    entries.push_back(e);
  }
  span.blockType = blockheader::kTypeIndex;
  return EntryFile(plan, block, span, entries);
}

Bytes BuildTimelineFile(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes,
                        const std::vector<std::uint64_t>& nodeStarts, BlockSpan span) {
  constexpr std::int64_t kSecond = 1000000;
  std::vector<Record> entries;
  auto startsRun = [&](std::size_t i) {
    return nodes[i].recType != nodes[i - 1].recType || nodes[i].time / kSecond != nodes[i - 1].time / kSecond;
  };
  for (const Run& run : Runs(nodes.size(), startsRun)) {
    Record e = SpanEntry(nodes[run.first], nodes[run.last]);
    e.U32(entry::kTimelineRecType, nodes[run.first].recType);
    e.S32(entry::kTimelineChunkNodeOffset, static_cast<std::int32_t>(nodeStarts[run.first]));
    e.U32(entry::kTimelineFlags, 0);
    entries.push_back(e);
  }
  span.blockType = blockheader::kTypeTimeline;
  return EntryFile(plan, block, span, entries);
}

}  // namespace merovin::mkdb
