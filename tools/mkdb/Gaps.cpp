#include "mkdb/Gaps.h"

#include <algorithm>

#include "records/ValueForms.h"

namespace merovin::mkdb {
namespace {

constexpr std::int64_t kSecond = 1000000;
constexpr std::uint32_t kSteppedBackStream = 0, kSteppedBackBlock = 2;

// Stream s pauses before every third block, at a place of its own, for at
// least two seconds (never less than the one-second gap a reader looks for)
// and longer on later streams.
std::int64_t PauseBefore(std::uint32_t s, std::uint32_t chainPos, std::int64_t blockLength) {
  if (chainPos == 0 || (chainPos + s) % 3 != 0) return 0;
  return std::int64_t{2 + s} * std::max(blockLength, kSecond);
}

// The first stream's clock steps back by a third of a block before its
// third block.
std::int64_t StepBack(std::uint32_t s, std::uint32_t chainPos, std::int64_t blockLength) {
  return s == kSteppedBackStream && chainPos == kSteppedBackBlock ? blockLength / 3 : 0;
}

}  // namespace

std::int64_t PauseShift(std::uint32_t s, std::uint32_t chainPos, std::int64_t blockLength) {
  std::int64_t shift = 0;
  for (std::uint32_t p = 1; p <= chainPos; ++p)
    shift += PauseBefore(s, p, blockLength) - StepBack(s, p, blockLength);
  return shift;
}

std::vector<TimelineNote> NoteTimeline(const Plan& plan, const std::vector<BlockSummary>& blocks) {
  std::vector<TimelineNote> notes;
  const std::uint32_t streams = plan.options.streams;
  for (std::uint32_t b = streams; b < plan.blocks.size(); ++b) {
    const BlockPlan& block = plan.blocks[b];
    const BlockSummary& prev = blocks[b - streams];  // the block before it in its chain
    const BlockSummary& self = blocks[b];
    const StreamPlan& stream = plan.streams[block.stream];
    const std::string text = FormatStreamId(stream.guid, stream.index);
    if (self.startTime - prev.endTime > kSecond)
      notes.push_back({TimelineNote::Kind::Gap, block.stream, text, prev.endTime, self.startTime});
    if (self.startTime < prev.endTime)
      notes.push_back({TimelineNote::Kind::Overlap, block.stream, text, self.startTime,
                       std::min(prev.endTime, self.endTime)});
  }
  std::stable_sort(notes.begin(), notes.end(),
                   [](const TimelineNote& a, const TimelineNote& b) { return a.stream < b.stream; });
  return notes;
}

std::string TimelineNote::Describe() const {
  return std::string(kind == Kind::Gap ? "gap" : "overlap") + " in " + streamText + " from " + FormatTime(start) +
         " to " + FormatTime(end) + " (" + std::to_string(end - start) + " us)";
}

}  // namespace merovin::mkdb
