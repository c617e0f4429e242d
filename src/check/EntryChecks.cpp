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
  std::uint64_t node = 0;       // the node it points at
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
             "xStartTime: expected " + FormatTime(lastTime_->second) + " (the entry at " + Grouped(lastTime_->first) +
                 ") or later, found " + FormatTime(time));
    lastTime_ = {at, time};
    if (!starts_) return;
    const std::int32_t offset =
        records::GetS32(e, f_.index ? BlobIndexEntry::ChunkNodeOffset : BlobTimelineEntry::ChunkNodeOffset);
    const bool isNode = offset >= 0 && std::binary_search(starts_->begin(), starts_->end(),
                                                          static_cast<std::uint64_t>(offset));
    if (!isNode)
      Report("node-missing", at,
             "nChunkNodeOffset: expected the start of a node of the data file, found " + Grouped(offset) +
                 ", where the data walk found none");
    if (!f_.index) return;
    if (pending_ && isNode) CloseCount(static_cast<std::uint64_t>(offset));
    pending_.reset();
    if (isNode)
      pending_ = PendingCount{at, static_cast<std::uint64_t>(offset), records::GetU32(e, BlobIndexEntry::ChunkNodeCount)};
  }

  void End(std::optional<std::uint64_t> cutAt) {
    if (pending_) CloseCount(std::nullopt);
    if (cutAt)
      Report("file-cut", *cutAt,
             "entries: expected up to nLastNodeOffset " + std::to_string(f_.header.LastNodeOffset()) + " + " +
                 std::to_string(kBlobEntrySize) + " bytes, the file ends inside the entry at " + Grouped(*cutAt));
  }

 private:
  void Report(std::string_view check, std::uint64_t at, std::string message) {
    r_.Report(area_ + std::string(check), f_.path, at, f_.blockId, std::move(message));
  }

  // The nodes from the pending entry's node up to the next entry's (or to
  // the end of the walk).
  void CloseCount(std::optional<std::uint64_t> nextNode) {
    const auto first = std::lower_bound(starts_->begin(), starts_->end(), pending_->node);
    const auto last = nextNode ? std::lower_bound(starts_->begin(), starts_->end(), *nextNode) : starts_->end();
    const auto found = last > first ? static_cast<std::uint64_t>(last - first) : 0;
    if (found != pending_->count)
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
