#pragma once
// Whether a whole chunk node's sizes, links and counts fit the chunk walk of
// a blob data file. The walk steps by the payload sizes alone; a node whose
// nNextNodeOffset or uVideoStreamCount tells another story does not fit it.
// The footage export and the check both ask here, so they agree on which
// chunks are at fault.
#include <cstdint>
#include <optional>
#include <string>

#include "views/ChunkWalk.h"

namespace merovin::db {

struct ChunkMisfit {
  enum class Kind : std::uint8_t {
    PayloadPastEnd,  // the payload sizes run past the end of the file
    NextInPayload,   // nNextNodeOffset points into the chunk's own payloads
    StreamCount,     // uVideoStreamCount x 42 does not fit uVideoDataSize
    NextIsSelf,      // nNextNodeOffset is the node's own start
    NextMissing,     // nNextNodeOffset is 0 or -1, but the walk goes on behind the node
    NextBackwards,   // nNextNodeOffset points before the node
  };
  Kind kind;
  std::uint64_t start = 0;     // the node's position
  std::uint64_t end = 0;       // where its payloads end: the next chunk's start by its sizes
  std::uint64_t fileSize = 0;
  std::int32_t next = 0;       // nNextNodeOffset
  std::uint32_t videoSize = 0, streamCount = 0;

  // Whether the payload sizes can still be taken as they stand: a link that
  // names no node or the wrong one does not move the payloads.
  bool PayloadsUsable() const { return kind >= Kind::NextIsSelf; }
  bool IsLink() const { return kind == Kind::NextInPayload || kind >= Kind::NextIsSelf; }
  // One phrase: "uVideoStreamCount 5 does not fit uVideoDataSize 100".
  std::string Text() const;
};

// The first misfit of a whole node of the walk, or none. A node is
// the last one when the walk ends behind it (its payloads end past
// nLastNodeOffset, or where the file holds no further node): only the last
// node may name no next node (0 or -1), as the writer leaves it. A
// link past the end of the payloads is the walk's business: bytes between
// two chunks are skipped by the resynchronising scan, not judged here.
// The walk calls this for every node, so the fitting node costs a few
// compares and no ChunkMisfit is formed for it.
std::optional<ChunkMisfit> FitChunk(const WalkedNode& node, std::uint64_t fileSize, std::int32_t lastNodeOffset);

}  // namespace merovin::db
