#include "database/DataDamage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "records/Access.h"
#include "source/Source.h"

namespace merovin::db {
namespace {

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
// Intervals sampled for the usual one: enough for a steady median, few
// enough that the memory does not grow with the file.
constexpr std::size_t kIntervalSample = 1024;

// b - a for a <= b, saturating where the difference does not fit.
std::int64_t Span(std::int64_t a, std::int64_t b) {
  if (b <= a) return 0;
  const std::uint64_t d = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  return d > static_cast<std::uint64_t>(kMost) ? kMost : static_cast<std::int64_t>(d);
}

bool Exists(const std::string& path) { return !source::Stat(path).missing; }

}  // namespace

const char* DamageReasonText(DamageReason reason) {
  switch (reason) {
    case DamageReason::BrokenNodes: return "broken nodes";
    case DamageReason::FileCutShort: return "data file cut short";
    case DamageReason::MissingDataFile: return "missing data file";
    case DamageReason::UnreadableFile: return "unreadable data file";
    case DamageReason::HeaderCutShort: return "data file header cut short";
    case DamageReason::ReusedBlocks: return "data file blocks reused by another file";
  }
  return "?";
}

std::int64_t AddSaturating(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > kMost - b) return kMost;
  if (b < 0 && a < kLeast - b) return kLeast;
  return a + b;
}

std::int64_t DamagedRange::TimeLost() const { return Span(lostFrom, lostTo); }

std::int64_t DamagedRange::TimeLostWithin(std::int64_t from, std::int64_t to) const {
  return Span(std::max(from, lostFrom), std::min(to, lostTo));
}

bool DamagedRange::Touches(std::int64_t from, std::int64_t to) const {
  if (lostTo < from || lostFrom > to) return false;
  return !(lostFrom < lostTo && (lostTo == from || lostFrom == to));
}

void DamageCollector::NoteWhole(const WalkedNode& node, std::int64_t time) {
  if (lastTime_ && time >= *lastTime_) {
    const std::int64_t step = Span(*lastTime_, time);
    // Only chunks that follow each other byte for byte tell the usual
    // interval; a pair around damage may hide chunks between.
    if (node.start == lastEnd_ && !open_ && intervals_.size() < kIntervalSample) intervals_.push_back(step);
    if (!leastStep_ || step < *leastStep_) leastStep_ = step;
  }
  lastTime_ = time;
  lastEnd_ = node.end;
  ++wholeNodes_;
}

bool DamageCollector::Reused(std::uint64_t start, std::uint64_t end) const {
  for (const Tovi::ByteRange& r : reused_)
    if (r.start < end && start < r.end) return true;
  return false;
}

void DamageCollector::NoteDamage(const WalkedNode& node, DamageReason reason) {
  DamagedRange range;
  range.reason = reason;
  range.start = node.start;
  range.resumed = node.next.has_value();
  range.end = node.next.value_or(node.start);
  range.overruns = node.state == NodeState::Overruns;
  range.timeBefore = lastTime_;
  // Broken nodes in a row make one range; a cut file or reused blocks name it.
  if (open_ && ranges_.back().end == node.start) {
    DamagedRange& last = ranges_.back();
    last.end = range.end;
    last.resumed = range.resumed;
    if (reason != DamageReason::BrokenNodes && last.reason != DamageReason::FileCutShort) last.reason = reason;
  } else {
    ranges_.push_back(range);
  }
  open_ = true;
}

bool DamageCollector::OnNode(const WalkedNode& node) {
  if (node.state == NodeState::Whole && !reused_.empty() && Reused(node.start, node.end)) {
    // A node whose bytes reach into another file's blocks: what it points
    // at is not this file's. The walk goes on behind it as it would anyway.
    WalkedNode broken{node.row, node.start, NodeState::Broken, node.hasStreamInfo, node.end, 0};
    NoteDamage(broken, DamageReason::ReusedBlocks);
    return inner_ ? inner_->OnNode(broken) : true;
  }
  if (node.state == NodeState::Whole) {
    const std::int64_t time = records::GetS64(node.row.data(), records::ChunkNode::Time);
    if (open_) ranges_.back().timeAfter = time;
    NoteWhole(node, time);
    open_ = false;
  } else {
    // A node cut short by the file's end, or whose sizes run past it with
    // nothing found behind, is where the file was cut.
    const bool cut = node.state == NodeState::CutShort || (node.state == NodeState::Overruns && !node.next);
    const bool reused = !reused_.empty() && Reused(node.start, node.next.value_or(node.start + kChunkRowSize));
    NoteDamage(node, reused ? DamageReason::ReusedBlocks : cut ? DamageReason::FileCutShort : DamageReason::BrokenNodes);
  }
  return inner_ ? inner_->OnNode(node) : true;
}

void DamageCollector::SkipReused(std::uint64_t from, std::optional<std::uint64_t> to) {
  if (open_ && (ranges_.back().end == from || ranges_.back().start == from)) {
    DamagedRange& last = ranges_.back();
    last.reason = DamageReason::ReusedBlocks;
    last.end = to.value_or(from);
    last.resumed = to.has_value();
  } else {
    DamagedRange range;
    range.reason = DamageReason::ReusedBlocks;
    range.start = from;
    range.end = to.value_or(from);
    range.resumed = to.has_value();
    range.timeBefore = lastTime_;
    ranges_.push_back(range);
  }
  open_ = true;
}

std::int64_t DamageCollector::UsualInterval() const {
  if (intervals_.empty()) return leastStep_.value_or(0);
  std::vector<std::int64_t> sample = intervals_;
  const auto middle = sample.begin() + static_cast<std::ptrdiff_t>(sample.size() / 2);
  std::nth_element(sample.begin(), middle, sample.end());
  return *middle;
}

void DamageCollector::Finish(const WalkResult& result, std::uint64_t fileSize, std::int64_t blockStart,
                             std::int64_t blockEnd) {
  // A node at or before nLastNodeOffset that the file does not hold in
  // full: the file was cut, and the chunks from there on are lost. A scan
  // that led to it makes one range with the damage in front.
  if (result.end == WalkEnd::FileEnded) {
    if (open_ && ranges_.back().end == result.position) {
      ranges_.back().resumed = false;
      ranges_.back().reason = DamageReason::FileCutShort;
    } else {
      DamagedRange cut;
      cut.reason = DamageReason::FileCutShort;
      cut.start = std::min(result.position, fileSize);
      cut.end = fileSize;
      cut.timeBefore = lastTime_;
      ranges_.push_back(cut);
      open_ = true;
    }
  }
  // A range that nothing resumed behind runs to the end of the file.
  if (open_ && !ranges_.back().resumed) ranges_.back().end = std::max(ranges_.back().end, fileSize);
  open_ = false;
  const std::int64_t interval = UsualInterval();
  for (DamagedRange& r : ranges_) {
    r.lostFrom = r.timeBefore ? AddSaturating(*r.timeBefore, interval) : blockStart;
    r.lostTo = r.timeAfter ? *r.timeAfter : blockEnd;
    r.lostTo = std::max(r.lostTo, r.lostFrom);
  }
}

std::uint64_t DataFileDamage::BytesLost() const {
  std::uint64_t sum = 0;
  for (const DamagedRange& r : ranges) sum += r.Bytes();
  return sum;
}

std::int64_t DataFileDamage::TimeLost() const {
  std::int64_t sum = 0;
  for (const DamagedRange& r : ranges) sum = AddSaturating(sum, r.TimeLost());
  return sum;
}

DataFileDamage WalkDataDamage(const std::string& path, Tovi::FileIo& file, bool opened, std::int64_t blockStart,
                              std::int64_t blockEnd, ChunkVisitor* inner) {
  DataFileDamage damage;
  damage.opened = opened;
  // A block that nothing of its data file can be read of loses its span.
  auto whole = [&](DamageReason reason) {
    DamagedRange range;
    range.reason = reason;
    range.end = damage.size;
    range.lostFrom = blockStart;
    range.lostTo = std::max(blockStart, blockEnd);
    damage.ranges.push_back(range);
    return damage;
  };
  if (!opened) return whole(Exists(path) ? DamageReason::UnreadableFile : DamageReason::MissingDataFile);
  damage.size = file.Size();
  damage.header = ReadBlockHeader(file);
  if (damage.size < kBlockHeaderSize) return whole(DamageReason::HeaderCutShort);

  const std::vector<Tovi::ByteRange> reused = file.Reused();
  DamageCollector collector(inner, reused);
  damage.walk = WalkChunks(file, damage.header, collector, /*sizesMustFit=*/true);
  // A walk that ended where a read met a reused range (a short read, as at
  // the file's end) goes on at the first node behind that range.
  for (std::size_t skips = 0; skips <= reused.size(); ++skips) {
    const WalkEnd end = damage.walk.end;
    if (end != WalkEnd::FileEnded && end != WalkEnd::CutShort && end != WalkEnd::NoNextNode) break;
    const std::uint64_t at = damage.walk.position;
    const auto range = std::find_if(reused.begin(), reused.end(), [at](const Tovi::ByteRange& r) { return r.end > at; });
    if (range == reused.end()) break;
    std::optional<std::uint64_t> next = FindNodeSizeField(file, std::max(range->end, at + 1));
    collector.SkipReused(at, next);
    if (!next) {
      damage.walk.end = WalkEnd::NoNextNode;
      break;
    }
    damage.walk = ResumeWalkChunks(file, damage.header, *next, collector, /*sizesMustFit=*/true, damage.size);
    damage.walk.broken = true;
  }
  if (damage.walk.end == WalkEnd::Stopped) return damage;
  collector.Finish(damage.walk, damage.size, blockStart, blockEnd);
  damage.wholeNodes = collector.WholeNodes();
  damage.lastTime = collector.LastTime();
  damage.ranges = collector.Ranges();
  return damage;
}

DataFileDamage ReadDataDamage(const std::string& path, std::int64_t blockStart, std::int64_t blockEnd) {
  Tovi::FileIo file;
  const bool opened = file.Open(path);
  return WalkDataDamage(path, file, opened, blockStart, blockEnd);
}

}  // namespace merovin::db
