// The detail of a stream's timeline, read from its block files: events from
// the timeline files, damaged time from the data files.
#include <algorithm>
#include <map>

#include "base/DiskOrder.h"
#include "base/FileIo.h"
#include "base/OrderedPool.h"
#include "database/DataDamage.h"
#include "records/Access.h"
#include "timeline/Timeline.h"
#include "views/BlockHeader.h"
#include "views/EntryWalk.h"

namespace merovin::timeline {
namespace {

using records::BlobTimelineEntry;

struct Entry {
  TimeRange time;
  std::uint32_t recType = 0;
};

// The entries of a timeline file as its view walks them (the entry walk).
// False when the file cannot be opened.
bool ReadTimelineEntries(const std::string& path, std::vector<Entry>& entries) {
  Tovi::FileIo file;
  if (!file.Open(path)) return false;
  const BlockHeader header = ReadBlockHeader(file);
  EntryWalk(file, header).Run([&](std::uint64_t, const BlobEntry& e) {
    const std::int64_t start = records::GetS64(e.data(), BlobTimelineEntry::StartTime);
    const std::int64_t end = records::GetS64(e.data(), BlobTimelineEntry::EndTime);
    entries.push_back({{start, std::max(start, end)}, records::GetU32(e.data(), BlobTimelineEntry::RecType)});
    return true;
  });
  return true;
}

bool Cancelled(const ReadControl& control) { return control.cancel && control.cancel->load(std::memory_order_relaxed); }

// After each block: false when the read is to stop.
bool BlockDone(const ReadControl& control) {
  if (control.onBlock) control.onBlock();
  return !Cancelled(control);
}

// What was read of one block on a worker; none when the read was cancelled
// before it (and after the first block).
template <class T>
using Read = std::optional<T>;

// Reads each of the stream's blocks with read(block) on the workers, in the
// order of the places of their files of the kind on the disk, and hands the
// results to take(block, result) in the stream's block order.
template <class ReadBlock, class TakeBlock>
void ForEachBlock(const db::Database& database, kinds::FileKind kind, const StreamTimeline& stream,
                  const ReadControl& control, ReadBlock&& read, TakeBlock&& take) {
  using Result = decltype(read(stream.blocks[0]));
  std::vector<std::size_t> order;
  if (Tovi::WorkerCount(control.jobs) > 1)
    order = Tovi::DiskOrder(stream.blocks.size(),
                            [&](std::size_t i) { return database.BlockFilePath(stream.blocks[i].id, kind); });
  Tovi::RunOrdered(
      stream.blocks.size(), control.jobs,
      [&](std::size_t i) -> Read<Result> {
        // As one thread does, the first block is read even when the read
        // was cancelled before it.
        if (i > 0 && Cancelled(control)) return std::nullopt;
        return read(stream.blocks[i]);
      },
      [&](std::size_t i, Read<Result>&& result) {
        if (!result) return false;
        take(stream.blocks[i], std::move(*result));
        return BlockDone(control);
      },
      order);
}

// Remembers the whole node whose time lies nearest to a wanted time.
class NearestNode : public ChunkVisitor {
 public:
  explicit NearestNode(std::int64_t time) : time_(time) {}
  bool OnNode(const WalkedNode& node) override {
    if (node.state != NodeState::Whole) return true;
    const std::int64_t t = records::GetS64(node.row.data(), records::ChunkNode::Time);
    const std::int64_t distance = t < time_ ? Distance(t, time_) : Distance(time_, t);
    if (!best_ || distance < distance_) {
      best_ = node.start;
      distance_ = distance;
    }
    return true;
  }
  std::optional<std::uint64_t> Best() const { return best_; }

 private:
  std::int64_t time_;
  std::optional<std::uint64_t> best_;
  std::int64_t distance_ = 0;
};

void SortByStart(auto& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.time.start < b.time.start; });
}

}  // namespace

void ReadEvents(const db::Database& database, StreamTimeline& stream, const Options& options,
                const ReadControl& control) {
  stream.events.clear();
  stream.missingTimelineFiles.clear();
  // Per kind, the entries in time order; runs within the minimum gap join.
  std::map<std::uint32_t, std::vector<Event>> byKind;
  struct Entries {
    std::vector<Entry> entries;
    bool opened = false;
  };
  ForEachBlock(
      database, kinds::FileKind::BlobTimeline, stream, control,
      [&](const BlockSpan& block) {
        Entries read;
        read.opened = ReadTimelineEntries(database.BlockFilePath(block.id, kinds::FileKind::BlobTimeline), read.entries);
        return read;
      },
      [&](const BlockSpan& block, Entries&& read) {
        if (!read.opened)
          stream.missingTimelineFiles.push_back(
              database.Relative(database.BlockFilePath(block.id, kinds::FileKind::BlobTimeline)));
        for (const Entry& e : read.entries)
          if (e.recType != records::kRecNormal) byKind[e.recType].push_back({e.time, e.recType, block.id});
      });
  for (auto& [kind, events] : byKind) {
    SortByStart(events);
    for (const Event& e : events) {
      std::vector<Event>& out = stream.events;
      if (!out.empty() && out.back().recType == kind && e.time.start <= SaturatingAdd(out.back().time.end, options.minGap))
        out.back().time.end = std::max(out.back().time.end, e.time.end);
      else
        out.push_back(e);
    }
  }
  std::erase_if(stream.events, [&](Event& e) { return !ClipKeepingEnds(e.time, options.window); });
  SortByStart(stream.events);
}

void ReadDamage(const db::Database& database, StreamTimeline& stream, const Options& options,
                const ReadControl& control) {
  stream.damaged.clear();
  ForEachBlock(
      database, kinds::FileKind::BlobData, stream, control,
      [&](const BlockSpan& block) {
        const db::SchemaEntry& record = database.Blocks()[block.schemaIndex];
        return db::ReadDataDamage(database.BlockFilePath(block.id, kinds::FileKind::BlobData), record.startTime,
                                  record.endTime);
      },
      [&](const BlockSpan& block, db::DataFileDamage&& damage) {
        const std::string file = database.Relative(database.BlockFilePath(block.id, kinds::FileKind::BlobData));
        for (const db::DamagedRange& r : damage.ranges) {
          if (!r.Touches(options.window.start, options.window.end)) continue;
          DamagedTime d{{r.lostFrom, r.lostTo}, r.reason, block.id, file, r.start, r.Bytes()};
          Clip(d.time, options.window);
          stream.damaged.push_back(std::move(d));
        }
      });
  SortByStart(stream.damaged);
}

DamageTotals TotalDamage(const std::vector<StreamTimeline>& streams) {
  DamageTotals totals;
  for (const StreamTimeline& s : streams)
    for (const DamagedTime& d : s.damaged) {
      totals.bytesLost += d.bytes;
      totals.timeLost = db::AddSaturating(totals.timeLost, d.time.Length());
    }
  return totals;
}

std::optional<std::uint64_t> NearestChunk(const std::string& dataPath, std::int64_t time) {
  Tovi::FileIo file;
  if (!file.Open(dataPath)) return std::nullopt;
  const BlockHeader header = ReadBlockHeader(file);
  NearestNode nearest(time);
  WalkChunks(file, header, nearest);
  return nearest.Best();
}

}  // namespace merovin::timeline
