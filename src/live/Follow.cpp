#include "live/Follow.h"

#include <set>

#include "base/FileIo.h"
#include "records/Access.h"
#include "views/ChunkWalk.h"
#include "views/EntryWalk.h"

namespace merovin::live {
namespace {

using Fields = records::BlockHeader;

// The block file's header when it is the block's own: the recorder may not
// have created or rewritten it yet for the footage the schema names.
bool OpenOwn(Tovi::FileIo& file, const std::string& path, const db::SchemaEntry& e, BlockHeader& header) {
  if (!file.Open(path) || file.Size() < kBlockHeaderSize) return false;
  header = ReadBlockHeader(file);
  return header.BlockId() == e.id && header.Stream() == e.stream && header.StartTime() == e.startTime;
}

// Reports each whole node and where the next starts; stops at the first
// node that is not whole.
class NewChunks : public ChunkVisitor {
 public:
  explicit NewChunks(const std::function<void(std::uint64_t, std::int64_t, std::uint64_t)>& take) : take_(take) {}
  bool OnNode(const WalkedNode& node) override {
    if (node.state != NodeState::Whole) {
      broken = node.start;
      return false;
    }
    take_(node.start, records::GetS64(node.row.data(), records::ChunkNode::Time), node.end);
    return true;
  }
  std::optional<std::uint64_t> broken;

 private:
  const std::function<void(std::uint64_t, std::int64_t, std::uint64_t)>& take_;
};

}  // namespace

std::string_view FollowKindName(FollowKind kind) {
  switch (kind) {
    case FollowKind::Chunk: return "chunk";
    case FollowKind::Opened: return "opened";
    case FollowKind::Closed: return "closed";
    case FollowKind::Reused: return "reused";
    case FollowKind::Removed: return "removed";
    case FollowKind::Timeline: return "timeline";
    case FollowKind::Damage: return "damage";
  }
  return "?";
}

bool Follower::Start() {
  started_ = false;
  cursors_.clear();
  return Look(FollowSink());
}

bool Follower::Look(const FollowSink& sink) {
  const std::optional<db::Database> database = db::Database::Open(root_);
  if (!database) return false;
  where_ = database->Where();
  const FollowSink* to = started_ && sink ? &sink : nullptr;
  const auto& header = database->Schema().header;
  const bool recording = header[records::SchemaHeader::NowWriting.offset] == 1;
  std::set<std::uint32_t> held;
  for (const db::SchemaEntry& e : database->Blocks()) {
    if (!held.insert(e.id).second) continue;  // a second record of the id names the same files
    auto block = [&](FollowKind kind, const records::StreamKey& stream, std::int64_t time) {
      if (to) (*to)({kind, e.id, stream, database->Relative(database->BlockFilePath(e.id, kinds::FileKind::BlobData)),
                     0, time, 0, {}});
    };
    auto [at, added] = cursors_.try_emplace(e.id);
    Cursor& c = at->second;
    bool fresh = added;
    if (added) {
      block(FollowKind::Opened, e.stream, e.startTime);
    } else if (!(c.stream == e.stream) || c.startTime != e.startTime) {
      block(FollowKind::Reused, e.stream, e.startTime);
      c = Cursor{};
      fresh = true;
    }
    c.stream = e.stream;
    c.startTime = e.startTime;
    const bool wasWriting = c.writing;
    c.writing = recording && (e.flags & 1) != 0;
    // A recorder writes only into the blocks it has open: a block closed
    // since the last look is read once more, then left until its slot is
    // reused.
    if (started_ && !fresh && !wasWriting && !c.writing) continue;
    // At the first look every block is followed from where it ends now.
    Follow(*database, e, c, started_ ? to : nullptr);
    if (!added && wasWriting && !c.writing) block(FollowKind::Closed, e.stream, e.startTime);
  }
  for (auto it = cursors_.begin(); it != cursors_.end();) {
    if (held.contains(it->first)) {
      ++it;
      continue;
    }
    if (to) (*to)({FollowKind::Removed, it->first, it->second.stream, {}, 0, it->second.startTime, 0, {}});
    it = cursors_.erase(it);
  }
  started_ = true;
  return true;
}

void Follower::Follow(const db::Database& database, const db::SchemaEntry& e, Cursor& c, const FollowSink* sink) {
  if (!started_) {
    // Where the block ends now: behind its last counted node and entry.
    Tovi::FileIo file;
    BlockHeader h;
    if (OpenOwn(file, database.BlockFilePath(e.id, kinds::FileKind::BlobData), e, h) &&
        h.LastNodeOffset() >= static_cast<std::int32_t>(kBlockHeaderSize)) {
      std::uint8_t node[kChunkNodeSize];
      file.SeekFromBegin(h.LastNodeOffset());
      if (file.Read(node, sizeof node) == sizeof node)
        c.nextNode = NextChunkStart(static_cast<std::uint64_t>(h.LastNodeOffset()), node);
    }
    Tovi::FileIo timeline;
    if (OpenOwn(timeline, database.BlockFilePath(e.id, kinds::FileKind::BlobTimeline), e, h) &&
        h.LastNodeOffset() >= h.FirstNodeOffset() && h.FirstNodeOffset() >= 0)
      c.nextEntry = static_cast<std::uint64_t>(h.LastNodeOffset()) + kBlobEntrySize;
    return;
  }
  FollowChunks(database, e.id, c, sink);
  FollowTimeline(database, e.id, c, sink);
}

void Follower::FollowChunks(const db::Database& database, std::uint32_t id, Cursor& c, const FollowSink* sink) {
  if (c.damaged) return;
  const db::SchemaEntry& e = *database.FindBlock(id);
  const std::string path = database.BlockFilePath(id, kinds::FileKind::BlobData);
  Tovi::FileIo file;
  BlockHeader h;
  if (!OpenOwn(file, path, e, h)) return;
  const std::string relative = database.Relative(path);
  const std::function<void(std::uint64_t, std::int64_t, std::uint64_t)> take = [&](std::uint64_t start,
                                                                                    std::int64_t time,
                                                                                    std::uint64_t end) {
    if (sink) (*sink)({FollowKind::Chunk, id, e.stream, relative, start, time, 0, {}});
    c.nextNode = end;
    c.suspect.reset();
  };
  NewChunks visitor(take);
  const std::uint64_t size = file.Size();
  const WalkResult walk = c.nextNode ? ResumeWalkChunks(file, h, *c.nextNode, visitor, true, size)
                                     : WalkChunks(file, h, visitor, true);
  std::optional<std::uint64_t> broken = visitor.broken;
  if (!broken && (walk.end == WalkEnd::FileEnded || walk.end == WalkEnd::CutShort)) broken = walk.position;
  if (!broken) {
    c.suspect.reset();
    return;
  }
  // What one read finds broken may be a write half done: it is damage when
  // the next look finds it still.
  if (c.suspect != broken) {
    c.suspect = broken;
    return;
  }
  c.damaged = true;
  if (sink)
    (*sink)({FollowKind::Damage, id, e.stream, relative, *broken, 0, 0,
             "chunk node: a broken or cut node where the header counts whole ones; the block's chunks are not "
             "followed further"});
}

void Follower::FollowTimeline(const db::Database& database, std::uint32_t id, Cursor& c, const FollowSink* sink) {
  const db::SchemaEntry& e = *database.FindBlock(id);
  const std::string path = database.BlockFilePath(id, kinds::FileKind::BlobTimeline);
  Tovi::FileIo file;
  BlockHeader h;
  if (!OpenOwn(file, path, e, h) || h.FirstNodeOffset() < static_cast<std::int32_t>(kBlockHeaderSize)) return;
  const std::string relative = database.Relative(path);
  std::uint64_t at = c.nextEntry.value_or(static_cast<std::uint64_t>(h.FirstNodeOffset()));
  const std::uint64_t size = file.Size();
  BlobEntry entry{};
  // Entries up to the last the header counts, and only those the file holds.
  while (h.LastNodeOffset() >= 0 && at <= static_cast<std::uint64_t>(h.LastNodeOffset()) &&
         at + kBlobEntrySize <= size) {
    file.SeekFromBegin(static_cast<std::int64_t>(at));
    if (file.Read(entry.data(), entry.size()) != entry.size()) break;
    if (sink)
      (*sink)({FollowKind::Timeline, id, e.stream, relative, at,
               records::GetS64(entry.data(), records::BlobTimelineEntry::StartTime),
               records::GetU32(entry.data(), records::BlobTimelineEntry::RecType), {}});
    at += kBlobEntrySize;
    c.nextEntry = at;
  }
}

}  // namespace merovin::live
