#pragma once
// The walk over the entries of a blob index (.bdx) or blob timeline (.btl)
// file, shared by their views, the timeline's events and the database check:
// 40-byte entries back to back from nFirstNodeOffset, while an entry's start
// lies at or before nLastNodeOffset. An entry the file holds only in part is
// not visited and ends the walk, so the walk never passes the end of the file.
#include <algorithm>
#include <array>
#include <cstdint>

#include "base/FileIo.h"
#include "records/Layouts.h"
#include "views/BlockHeader.h"
#include "views/ChunkWalk.h"

namespace merovin {

constexpr std::uint32_t kBlobEntrySize = records::BlobIndexEntry::kSize;
static_assert(records::BlobTimelineEntry::kSize == kBlobEntrySize);

using BlobEntry = std::array<std::uint8_t, kBlobEntrySize>;

struct EntryWalkResult {
  // PastLast: the next entry starts past nLastNodeOffset (the normal end);
  // FileEnded: the file ends inside the entry at `position` (or right at
  // its start), which lies at or before nLastNodeOffset; Stopped: the
  // visitor asked to stop at the entry at `position`.
  WalkEnd end = WalkEnd::PastLast;
  std::uint64_t position = 0;  // where the walk stood when it ended
};

class EntryWalk {
 public:
  // Goes to nFirstNodeOffset. A negative one cannot be sought to; the walk
  // then starts where the file stood (behind the header just read).
  EntryWalk(Tovi::FileIo& file, const BlockHeader& header)
      : file_(file), last_(header.LastNodeOffset()) {
    file_.SeekFromBegin(header.FirstNodeOffset());
    start_ = file_.Tell();
  }

  std::uint64_t Start() const { return start_; }

  // The entries the walk can visit at most, to size a table once: no more
  // than the file holds behind the start, nor than fit up to nLastNodeOffset.
  std::uint64_t EntriesAtMost() const {
    const std::uint64_t size = file_.Size();
    const std::uint64_t held = size > start_ ? (size - start_) / kBlobEntrySize : 0;
    const std::int64_t span = std::int64_t{last_} - WalkPosition(start_);
    if (span < 0) return 0;
    return std::min<std::uint64_t>(held, static_cast<std::uint64_t>(span) / kBlobEntrySize + 1);
  }

  // Calls visit(position, entry) for each entry in file order; a visit that
  // returns false stops the walk. Positions are compared with
  // nLastNodeOffset by their low 32 bits (WalkPosition); each visit gets the
  // entry's real position. Each run starts at Start().
  template <class Visit>
  EntryWalkResult Run(Visit&& visit) {
    BlobEntry entry{};
    std::uint64_t at = start_;
    file_.SeekFromBegin(static_cast<std::int64_t>(at));
    for (; WalkPosition(at) <= last_; at = file_.Tell()) {
      if (file_.Read(entry.data(), entry.size()) != entry.size()) return {WalkEnd::FileEnded, at};
      if (!visit(at, entry)) return {WalkEnd::Stopped, at};
    }
    return {WalkEnd::PastLast, at};
  }

 private:
  Tovi::FileIo& file_;
  std::int32_t last_;
  std::uint64_t start_ = 0;
};

}  // namespace merovin
