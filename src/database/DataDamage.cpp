#include "database/DataDamage.h"

#include <algorithm>
#include <cstdint>

#include "base/FileIo.h"
#include "records/Access.h"

namespace merovin::db {

std::int64_t DamagedRange::TimeLost() const {
  if (!timeBefore || !timeAfter || *timeAfter < *timeBefore) return 0;
  // Times are any 64-bit values: the difference is taken without sign, and
  // one that does not fit a signed 64-bit number counts as 0.
  const std::uint64_t lost = static_cast<std::uint64_t>(*timeAfter) - static_cast<std::uint64_t>(*timeBefore);
  return lost > static_cast<std::uint64_t>(INT64_MAX) ? 0 : static_cast<std::int64_t>(lost);
}

bool DamageCollector::OnNode(const WalkedNode& node) {
  if (node.state == NodeState::Whole) {
    const std::int64_t time = records::GetS64(node.row.data(), records::ChunkNode::Time);
    if (open_) ranges_.back().timeAfter = time;
    open_ = false;
    lastTime_ = time;
    ++wholeNodes_;
  } else {
    DamagedRange range;
    range.start = node.start;
    range.resumed = node.next.has_value();
    range.end = node.next.value_or(node.start);
    range.cutShort = node.state == NodeState::CutShort;
    range.timeBefore = lastTime_;
    // Two broken nodes in a row make one range.
    if (open_ && ranges_.back().end == node.start) {
      ranges_.back().end = range.end;
      ranges_.back().resumed = range.resumed;
      ranges_.back().cutShort = range.cutShort;
    } else {
      ranges_.push_back(range);
    }
    open_ = true;
  }
  return inner_ ? inner_->OnNode(node) : true;
}

void DamageCollector::Finish(const WalkResult& result, std::uint64_t fileSize) {
  (void)result;
  // A range that nothing resumed behind runs to the end of the file.
  if (open_ && !ranges_.back().resumed) ranges_.back().end = std::max(ranges_.back().end, fileSize);
  open_ = false;
}

std::optional<DataFileDamage> WalkDataFileDamage(const std::string& path) {
  Tovi::FileIo file;
  if (!file.Open(path)) return std::nullopt;
  DataFileDamage damage;
  damage.header = ReadBlockHeader(file);
  damage.size = file.Size();
  DamageCollector collector;
  damage.walk = WalkChunks(file, damage.header, collector);
  collector.Finish(damage.walk, damage.size);
  damage.wholeNodes = collector.WholeNodes();
  damage.ranges = collector.Ranges();
  return damage;
}

}  // namespace merovin::db
