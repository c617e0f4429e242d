#include "mkdb/Recorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "mkdb/BlockFiles.h"
#include "mkdb/EntryFiles.h"
#include "mkdb/SchemaFiles.h"

namespace merovin::mkdb {
namespace {

using Header = records::BlockHeader;
constexpr std::uint64_t kEntrySize = records::BlobIndexEntry::kSize;
constexpr std::uint64_t kKeyRecordBlock = 0x5EC0'0000'0000ull;
// How long a wait lasts at most before the stop flag is looked at again.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

std::int64_t NowMicros() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return now.count() * 1000;  // whole milliseconds, as every time written
}

// One file written in place: a reader sees each write as soon as it is made.
class LiveFile {
 public:
  bool Create(const std::filesystem::path& path, const Bytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    file_ = std::make_unique<std::fstream>(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    return *file_ && WriteAt(0, bytes.data(), bytes.size());
  }
  bool OpenExisting(const std::filesystem::path& path) {
    file_ = std::make_unique<std::fstream>(path, std::ios::in | std::ios::out | std::ios::binary);
    return static_cast<bool>(*file_);
  }
  bool WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
    file_->seekp(static_cast<std::streamoff>(offset));
    file_->write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(file_->flush());
  }
  bool WriteAt(std::uint64_t offset, const Bytes& bytes) { return WriteAt(offset, bytes.data(), bytes.size()); }
  bool PatchU32(std::uint64_t offset, std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return WriteAt(offset, b, 4);
  }

 private:
  std::unique_ptr<std::fstream> file_;
};

// Writes a small whole file over its old bytes in one write, then cuts
// what is left of a longer old one.
bool Overwrite(const std::filesystem::path& path, const Bytes& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!std::filesystem::exists(path, ec)) {
    // A new file appears whole, under its name at once: a reader never
    // meets it empty between its creation and its first write.
    std::filesystem::path part = path;
    part += ".part";
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) return false;
    }
    std::filesystem::rename(part, path, ec);
    return !ec;
  }
  {
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  if (std::filesystem::file_size(path, ec) > bytes.size()) std::filesystem::resize_file(path, bytes.size(), ec);
  return !ec;
}

struct Slot {
  bool used = false;
  BlockPlan block;
  BlockSummary summary;
};

// A stream and the block it writes.
struct Live {
  std::optional<std::size_t> slot;
  std::uint32_t chainPos = 0;
  std::int64_t nextStart = 0;   // the time of the next block's first chunk
  std::vector<NodePlan> nodes;  // the block's chunks, planned when it opens
  std::size_t written = 0;
  std::vector<std::uint64_t> starts;
  std::uint64_t dataSize = 0;
  std::size_t indexFirst = 0, indexEntries = 0, timelineFirst = 0, timelineEntries = 0;
  std::uint32_t recTypes = 0;
  LiveFile files[3];  // data, index, timeline

  std::int64_t Due() const { return written < nodes.size() ? nodes[written].time : nextStart; }
};

class Recorder {
 public:
  Recorder(const RecordOptions& o, std::string& error) : o_(o), error_(error) {
    Options base;
    base.streams = o.streams;
    base.blocks = 1;
    base.nodes = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::lround(o.blockSeconds * o.fps)), 2,
                                           kMaxNodes);
    base.seed = o.seed;
    base.footage = o.footage;
    plan_ = MakePlan(base);
    plan_.blocks.clear();
    plan_.damage.clear();
    plan_.allocCols = o.ring;
    plan_.allocRows = 1;
    const std::int64_t interval = std::max<std::int64_t>(1, std::llround(1000.0 / o.fps)) * 1000;
    const std::int64_t start = NowMicros();
    live_.resize(o.streams);
    for (std::uint32_t s = 0; s < o.streams; ++s) {
      plan_.streams[s].frameInterval = interval;
      live_[s].nextStart = start + 7000 * s;  // cameras are not in step
    }
    slots_.resize(o.ring);
    if (!o.logPath.empty()) log_.open(o.logPath, std::ios::out | std::ios::trunc);
  }

  bool Run(const std::atomic<bool>& stop) {
    if (!WriteSchema() || !WriteLastWrite()) return false;
    const std::int64_t end = o_.duration > 0 ? NowMicros() + std::llround(o_.duration * 1e6) : INT64_MAX;
    while (!stop.load()) {
      std::size_t s = 0;
      for (std::size_t i = 1; i < live_.size(); ++i)
        if (live_[i].Due() < live_[s].Due()) s = i;
      const std::int64_t due = live_[s].Due();
      if (due > end) break;
      if (!SleepUntil(due, stop)) break;
      Live& l = live_[s];
      if (!l.slot || l.written == l.nodes.size()) {
        if (!OpenBlock(static_cast<std::uint32_t>(s))) return false;
      } else if (!WriteChunk(l)) {
        return Failed("cannot write a chunk of block " + std::to_string(slots_[*l.slot].block.id));
      }
    }
    return WriteSchema();
  }

 private:
  bool Failed(const std::string& what) {
    error_ = what;
    return false;
  }

  static bool SleepUntil(std::int64_t due, const std::atomic<bool>& stop) {
    for (;;) {
      if (stop.load()) return false;
      const std::int64_t now = NowMicros();
      if (now >= due) return true;
      std::this_thread::sleep_for(std::min<std::chrono::microseconds>(std::chrono::microseconds(due - now), kStopPoll));
    }
  }

  std::filesystem::path PathOf(kinds::FileKind kind, std::uint32_t id = 0) const {
    return std::filesystem::path(o_.root) / KindFile(plan_.options.type, kind, id);
  }

  // The schema's view of the ring: the used slots in slot order.
  Plan SchemaPlan(std::vector<BlockSummary>& summaries) const {
    Plan plan = plan_;
    for (const Slot& slot : slots_) {
      if (!slot.used) continue;
      plan.blocks.push_back(slot.block);
      summaries.push_back(slot.summary);
    }
    return plan;
  }

  bool WriteSchema() {
    std::vector<BlockSummary> summaries;
    const Plan plan = SchemaPlan(summaries);
    return Overwrite(PathOf(kinds::FileKind::Schema), BuildSchemaFile(plan, summaries)) ||
           Failed("cannot write the schema file");
  }

  // One entry for each stream that has begun recording; they begin in
  // stream order.
  bool WriteLastWrite() {
    std::vector<BlockSummary> summaries;
    Plan plan = SchemaPlan(summaries);
    std::size_t begun = 0;
    while (begun < live_.size() && live_[begun].slot) ++begun;
    plan.streams.resize(begun);
    return Overwrite(PathOf(kinds::FileKind::LastWriteBlock), BuildLastWriteFile(plan, summaries)) ||
           Failed("cannot write the last-write-block file");
  }

  Record HeaderOf(const BlockPlan& block, std::uint32_t type, std::int32_t last, std::int64_t startTime,
                  std::int64_t endTime) const {
    BlockSpan span;
    span.blockType = type;
    span.lastNodeOffset = last;
    span.startTime = startTime;
    span.endTime = endTime;
    return BlockHeaderRecord(plan_, block, span);
  }

  // Appends chunk l.written of the open block: payload, node and link, then
  // the index and timeline entries and headers, then the data header, then
  // the last-write-block file.
  bool WriteChunk(Live& l, bool lastWrite = true) {
    Slot& slot = slots_[*l.slot];
    const std::size_t i = l.written;
    const NodePlan& node = l.nodes[i];
    const std::uint64_t at = l.dataSize;
    Bytes chunk;
    AppendChunk(chunk, node, i > 0 ? static_cast<std::int32_t>(l.starts.back()) : -1, -1);
    LiveFile& data = l.files[0];
    if (!data.WriteAt(at + records::ChunkNode::kSize, chunk.data() + records::ChunkNode::kSize,
                      chunk.size() - records::ChunkNode::kSize) ||
        !data.WriteAt(at, chunk.data(), records::ChunkNode::kSize))
      return false;
    if (i > 0 && !data.PatchU32(l.starts.back() + records::ChunkNode::NextNodeOffset.offset, static_cast<std::uint32_t>(at)))
      return false;
    l.starts.push_back(at);
    l.dataSize += chunk.size();
    l.recTypes |= node.recType;

    if (i == 0 || StartsIndexRun(l.nodes, i)) l.indexFirst = i, ++l.indexEntries;
    if (i == 0 || StartsTimelineRun(l.nodes, i)) l.timelineFirst = i, ++l.timelineEntries;
    const std::int64_t first = l.nodes.front().time;
    const auto lastIndex = static_cast<std::int32_t>(Header::kSize + kEntrySize * (l.indexEntries - 1));
    const auto lastTimeline = static_cast<std::int32_t>(Header::kSize + kEntrySize * (l.timelineEntries - 1));
    if (!l.files[1].WriteAt(static_cast<std::uint64_t>(lastIndex),
                            IndexEntry(l.nodes, l.indexFirst, i, l.starts[l.indexFirst]).Data()) ||
        !l.files[1].WriteAt(0, HeaderOf(slot.block, Header::kTypeIndex, lastIndex, first, node.time).Data()) ||
        !l.files[2].WriteAt(static_cast<std::uint64_t>(lastTimeline),
                            TimelineEntry(l.nodes, l.timelineFirst, i, l.starts[l.timelineFirst]).Data()) ||
        !l.files[2].WriteAt(0, HeaderOf(slot.block, Header::kTypeTimeline, lastTimeline, first, node.time).Data()) ||
        !data.WriteAt(0, HeaderOf(slot.block, DataBlockType(l.recTypes), static_cast<std::int32_t>(at), first,
                                  node.time).Data()))
      return false;
    ++l.written;

    BlockSummary& s = slot.summary;
    s.startTime = first;
    s.endTime = node.time;
    s.recType = l.recTypes;
    (node.recType == kRecMotion ? s.motionBytes : node.recType == kRecAlarm ? s.alarmBytes : s.normalBytes) +=
        node.ChunkSize();
    s.fileBytes = l.dataSize + 2 * Header::kSize + kEntrySize * (l.indexEntries + l.timelineEntries);
    s.lastIndexOffset = lastIndex;
    s.lastTimelineOffset = lastTimeline;
    s.lastNodeOffset = static_cast<std::int32_t>(at);
    s.lastPrevChunkSize = i > 0 ? l.nodes[i - 1].ChunkSize() : 0;
    return !lastWrite || WriteLastWrite();
  }

  // The slot of the next block: a free one, else the oldest block that no
  // stream is writing.
  std::size_t ChooseSlot() const {
    std::optional<std::size_t> oldest;
    for (std::size_t k = 0; k < slots_.size(); ++k) {
      if (!slots_[k].used) return k;
      const bool open = std::any_of(live_.begin(), live_.end(), [&](const Live& l) { return l.slot == k; });
      if (!open && (!oldest || slots_[k].block.order < slots_[*oldest].block.order)) oldest = k;
    }
    return *oldest;  // the ring has more slots than streams
  }

  std::optional<std::size_t> SlotOf(std::uint32_t id) const {
    for (std::size_t k = 0; k < slots_.size(); ++k)
      if (slots_[k].used && slots_[k].block.id == id) return k;
    return std::nullopt;
  }

  // Sets a link field in the headers of a block's three files.
  bool PatchLinks(std::uint32_t id, const records::Field& field, std::uint32_t value) {
    for (kinds::FileKind kind : {kinds::FileKind::BlobData, kinds::FileKind::BlobIndex, kinds::FileKind::BlobTimeline}) {
      LiveFile f;
      if (!f.OpenExisting(PathOf(kind, id)) || !f.PatchU32(field.offset, value)) return false;
    }
    return true;
  }

  void Log(const char* event, const Slot& slot, std::size_t k) {
    if (!log_.is_open()) return;
    const BlockSummary& s = slot.summary;
    log_ << "{\"event\": \"" << event << "\", \"blockId\": " << slot.block.id << ", \"stream\": " << slot.block.stream
         << ", \"slot\": " << k << ", \"order\": " << slot.block.order << ", \"startTime\": " << s.startTime
         << ", \"endTime\": " << s.endTime << "}\n"
         << std::flush;
  }

  // Closes the stream's block (when it has one) and opens the next in a
  // slot of the ring, reusing the oldest block when every slot is taken.
  // As a recorder does, the schema names the slot's new block as being
  // written before its files are created or rewritten; the block before it
  // is linked to it while still being written, and closed last.
  bool OpenBlock(std::uint32_t s) {
    Live& l = live_[s];
    const std::size_t k = ChooseSlot();
    Slot& slot = slots_[k];
    std::optional<std::uint32_t> behind;  // the block behind the reused one
    if (slot.used) {
      Log("reused", slot, k);
      if (SlotOf(slot.block.nextId)) behind = slot.block.nextId;
    }
    const std::optional<std::size_t> prev = l.slot;
    BlockPlan block;
    block.id = MakeBlockId(1, static_cast<std::uint32_t>(k + 1));
    block.prevId = prev ? slots_[*prev].block.id : kNoBlockId;
    block.stream = s;
    block.chainPos = l.chainPos++;
    block.order = nextOrder_++;
    block.startTime = l.nextStart;
    slot = Slot{true, block, {}};
    slot.summary.startTime = slot.summary.endTime = block.startTime;
    if (!WriteSchema()) return false;
    // The reused block was the first of its chain: the block behind it
    // becomes the first.
    if (behind) {
      slots_[*SlotOf(*behind)].block.prevId = kNoBlockId;
      if (!PatchLinks(*behind, Header::PrevBlockId, kNoBlockId))
        return Failed("cannot unlink block " + std::to_string(*behind));
    }
    if (prev && !PatchLinks(slots_[*prev].block.id, Header::NextBlockId, block.id))
      return Failed("cannot link block " + std::to_string(slots_[*prev].block.id));

    Plan one = plan_;
    one.blocks = {block};
    one.options.seed = o_.seed ^ (kKeyRecordBlock + block.order);
    Live next;
    next.slot = k;
    next.chainPos = l.chainPos;
    next.nodes = MakeNodes(one, 0);
    for (const NodePlan& node : next.nodes)
      if (!node.infos.empty()) next.nextStart = node.time + plan_.streams[s].frameInterval;
    next.dataSize = Header::kSize;
    // Headers that count no record yet: the first chunk follows.
    const std::int32_t none = 0;
    if (!next.files[0].Create(PathOf(kinds::FileKind::BlobData, block.id),
                              HeaderOf(block, Header::kTypeDataNormal, none, block.startTime, block.startTime).Data()) ||
        !next.files[1].Create(PathOf(kinds::FileKind::BlobIndex, block.id),
                              HeaderOf(block, Header::kTypeIndex, none, block.startTime, block.startTime).Data()) ||
        !next.files[2].Create(PathOf(kinds::FileKind::BlobTimeline, block.id),
                              HeaderOf(block, Header::kTypeTimeline, none, block.startTime, block.startTime).Data()) ||
        !WriteChunk(next, false))
      return Failed("cannot write block " + std::to_string(block.id));
    if (prev) slots_[*prev].block.nextId = block.id;
    if (!WriteSchema()) return false;
    if (prev) Log("closed", slots_[*prev], *prev);
    Log("opened", slot, k);
    l = std::move(next);
    return WriteLastWrite();
  }

  const RecordOptions& o_;
  std::string& error_;
  Plan plan_;
  std::vector<Slot> slots_;
  std::vector<Live> live_;
  std::uint32_t nextOrder_ = 0;
  std::ofstream log_;
};

}  // namespace

bool RecordLive(const RecordOptions& options, const std::atomic<bool>& stop, std::string& error) {
  Recorder recorder(options, error);
  return recorder.Run(stop);
}

}  // namespace merovin::mkdb
