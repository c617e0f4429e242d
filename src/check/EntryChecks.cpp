#include "check/EntryChecks.h"

#include <algorithm>

#include "records/Access.h"
#include "records/ValueForms.h"
#include "views/EntryWalk.h"

namespace merovin::check {
namespace {

using records::BlobIndexEntry;
using records::BlobTimelineEntry;
static_assert(BlobIndexEntry::StartTime.offset == BlobTimelineEntry::StartTime.offset);

std::string Grouped(std::uint64_t v) { return FormatGroupedNumber(static_cast<std::int64_t>(v)); }

// An index entry waiting for the next one, which bounds its nodes.
struct PendingCount {
  std::uint64_t entry = 0;      // the entry's position
  std::size_t node = 0;         // the node it points at, as an index into the node starts
  std::uint32_t count = 0;      // its uChunkNodeCount
};

class EntryCheck {
 public:
  EntryCheck(Reporter& r, const EntryFile& f, const std::vector<std::uint64_t>* starts)
      : r_(r), f_(f), starts_(starts), area_(f.index ? "index." : "timeline.") {}

  void Entry(std::uint64_t at, const std::uint8_t* e) {
    const std::int64_t time = records::GetS64(e, BlobIndexEntry::StartTime);
    if (lastTime_ && time < lastTime_->second)
      Report("time-backwards", at,
             "xStartTime: expected " + r_.Time(lastTime_->second) + " (the entry at " + Grouped(lastTime_->first) +
                 ") or later, found " + r_.Time(time));
    lastTime_ = {at, time};
    if (!starts_) return;
    const std::int32_t offset =
        records::GetS32(e, f_.index ? BlobIndexEntry::ChunkNodeOffset : BlobTimelineEntry::ChunkNodeOffset);
    const std::size_t node = offset >= 0 ? FirstStartFrom(static_cast<std::uint64_t>(offset)) : starts_->size();
    const bool isNode = node < starts_->size() && (*starts_)[node] == static_cast<std::uint64_t>(offset);
    if (!isNode && f_.writing && AheadOfWalk(offset))
      r_.Report("recording.in-progress", f_.path, at, f_.blockId,
                "nChunkNodeOffset " + Grouped(static_cast<std::uint64_t>(offset)) +
                    ": the block is being written; the entry names a chunk behind the data header's last node");
    else if (!isNode)
      Report("node-missing", at,
             "nChunkNodeOffset: expected the start of a node of the data file, found " + Grouped(offset) +
                 ", where the data walk found none");
    if (!f_.index) return;
    if (pending_ && isNode) CloseCount(node);
    pending_.reset();
    if (isNode) pending_ = PendingCount{at, node, records::GetU32(e, BlobIndexEntry::ChunkNodeCount)};
  }

  void End(std::optional<std::uint64_t> cutAt) {
    if (pending_) CloseCount(starts_->size());
    if (cutAt)
      Report("file-cut", *cutAt,
             "entries: expected up to nLastNodeOffset " + std::to_string(f_.header.LastNodeOffset()) + " + " +
                 std::to_string(kBlobEntrySize) + " bytes, the file ends inside the entry at " + Grouped(*cutAt));
  }

 private:
  void Report(std::string_view check, std::uint64_t at, std::string message) {
    r_.Report(area_ + std::string(check), f_.path, at, f_.blockId, std::move(message));
  }

  // The index of the first node start at or after offset. Entries point
  // at their nodes in file order, so the search goes on from where the last
  // one ended, in growing steps; an entry that points back searches the
  // starts before that place.
  std::size_t FirstStartFrom(std::uint64_t offset) {
    const std::vector<std::uint64_t>& s = *starts_;
    std::size_t lo = 0, hi = cursor_;
    if (cursor_ == 0 || s[cursor_ - 1] < offset) {
      // Every start before lo is below offset.
      lo = cursor_, hi = s.size();
      for (std::size_t step = 1; lo < s.size(); step *= 2) {
        const std::size_t probe = std::min(lo + step, s.size());
        if (s[probe - 1] >= offset) {
          hi = probe;
          break;
        }
        lo = probe;
      }
    }
    const auto found = std::lower_bound(s.begin() + static_cast<std::ptrdiff_t>(lo),
                                        s.begin() + static_cast<std::ptrdiff_t>(hi), offset);
    cursor_ = static_cast<std::size_t>(found - s.begin());
    return cursor_;
  }

  // An offset past the last node that the data walk found: where the
  // recorder appends.
  bool AheadOfWalk(std::int32_t offset) const {
    return offset >= 0 && (starts_->empty() || static_cast<std::uint64_t>(offset) > starts_->back());
  }

  // The nodes from the pending entry's node up to the next entry's (or to
  // the end of the walk), given as indexes into the node starts.
  void CloseCount(std::size_t nextNode) {
    const std::uint64_t found = nextNode > pending_->node ? nextNode - pending_->node : 0;
    if (found < pending_->count && f_.writing && nextNode == starts_->size())
      r_.Report("recording.in-progress", f_.path, pending_->entry, f_.blockId,
                "uChunkNodeCount " + Grouped(pending_->count) + ": the block is being written; the data header counts " +
                    Grouped(found) + " of these chunks yet");
    else if (found != pending_->count)
      Report("node-count", pending_->entry,
             "uChunkNodeCount: expected " + Grouped(found) + " (the nodes up to the next entry's), found " +
                 Grouped(pending_->count));
  }

  Reporter& r_;
  const EntryFile& f_;
  const std::vector<std::uint64_t>* starts_;
  std::string area_;
  std::optional<std::pair<std::uint64_t, std::int64_t>> lastTime_;
  std::optional<PendingCount> pending_;
  std::size_t cursor_ = 0;  // where the last search for a node start ended
};

}  // namespace

void CheckEntries(Reporter& r, const EntryFile& f, const std::vector<std::uint64_t>* nodeStarts) {
  EntryCheck check(r, f, nodeStarts);
  // The views' walk: the file's end bounds it whatever the header says.
  const EntryWalkResult walked = EntryWalk(f.file, f.header).Run([&](std::uint64_t at, const BlobEntry& entry) {
    if (r.Cancelled()) return false;
    check.Entry(at, entry.data());
    return true;
  });
  std::optional<std::uint64_t> cutAt;
  if (walked.end == WalkEnd::FileEnded) cutAt = walked.position;
  check.End(cutAt);
}

}  // namespace merovin::check
