#pragma once
// Recording with pauses (--gaps): now and then a stream stops recording for
// a while, and the first stream's clock once steps back, so that two of its
// blocks claim the same time. The timeline's tests and the demo database use
// it; the notes say exactly where the gaps and the overlap lie.
#include <cstdint>
#include <string>
#include <vector>

#include "mkdb/BlockFiles.h"
#include "mkdb/Options.h"
#include "mkdb/Plan.h"

namespace merovin::mkdb {

// How far block chainPos of stream s starts later than it would without
// pauses: the pauses before it, less the clock's step back. blockLength is
// the time one of the stream's blocks spans.
std::int64_t PauseShift(std::uint32_t s, std::uint32_t chainPos, std::int64_t blockLength);

struct TimelineNote {
  enum class Kind { Gap, Overlap } kind = Kind::Gap;
  std::uint32_t stream = 0;  // index into the plan's streams
  std::string streamText;    // as the views show its StreamId
  std::int64_t start = 0, end = 0;
  std::string Describe() const;
};

// Where the blocks as built leave gaps and overlaps that the pauses made.
std::vector<TimelineNote> NoteTimeline(const Plan& plan, const std::vector<BlockSummary>& blocks);

}  // namespace merovin::mkdb
