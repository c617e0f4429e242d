#pragma once
// Following a database while a recorder writes it, as `tail -f` follows a
// log: each look reports what is new since the last one. A cursor per block
// remembers how far its chunks and timeline entries were reported, so memory
// grows with the blocks of the schema, never with the chunks written. It only
// reads, and holds no file open between looks.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "database/Database.h"

namespace merovin::live {

enum class FollowKind : std::uint8_t {
  Chunk,     // a chunk node appended to a block's data file
  Opened,    // a block the schema did not hold
  Closed,    // a block no longer being written
  Reused,    // a block's slot holds other footage (another stream or start)
  Removed,   // a block the schema no longer holds
  Timeline,  // a timeline entry appended (an event of the recording)
  Damage,    // what a second read still finds broken
};
std::string_view FollowKindName(FollowKind kind);  // "chunk", "opened", ...

struct FollowEvent {
  FollowKind kind = FollowKind::Chunk;
  std::uint32_t blockId = records::kNoBlockId;
  records::StreamKey stream;
  std::string file;              // relative to the root, "/" separators
  std::uint64_t offset = 0;      // the node's or entry's place; 0 for block events
  std::int64_t time = 0;         // the chunk's or entry's time; the block's start for block events
  std::uint32_t recType = 0;     // a timeline entry's nRecType
  std::string message;           // damage: what is broken
};

using FollowSink = std::function<void(const FollowEvent&)>;

class Follower {
 public:
  // root: any path inside the database (as db::Database::Open takes it).
  explicit Follower(std::string root) : root_(std::move(root)) {}

  // The first look: remembers where every block ends now and reports
  // nothing. False when no database is found (yet); Look() tries again.
  bool Start();
  // Instead of Start, for a database that did not exist when following
  // began: the first look reports all of it, every block opened.
  void StartFromNothing() {
    cursors_.clear();
    started_ = true;
  }
  // Where the database lies, once a look found it: the folders to watch.
  const std::optional<db::Location>& Where() const { return where_; }
  // Reports what changed since the last look; false when no database is
  // found at the root.
  bool Look(const FollowSink& sink);

  // Blocks followed: the size of the follower's memory.
  std::size_t Cursors() const { return cursors_.size(); }

 private:
  struct Cursor {
    records::StreamKey stream;
    std::int64_t startTime = 0;
    bool writing = false;
    // Where the next chunk node and the next timeline entry start; none
    // before the first.
    std::optional<std::uint64_t> nextNode, nextEntry;
    // A broken place met once; reported when the next look meets it too.
    std::optional<std::uint64_t> suspect;
    bool damaged = false;  // reported: the block's chunks are not followed further
  };

  void Follow(const db::Database& database, const db::SchemaEntry& e, Cursor& c, const FollowSink* sink);
  void FollowChunks(const db::Database& database, std::uint32_t id, Cursor& c, const FollowSink* sink);
  void FollowTimeline(const db::Database& database, std::uint32_t id, Cursor& c, const FollowSink* sink);

  std::string root_;
  bool started_ = false;
  std::map<std::uint32_t, Cursor> cursors_;
  std::optional<db::Location> where_;
};

}  // namespace merovin::live
