#pragma once
// The walk over the chunks of a blob data file, shared by the blob data
// view, the database check and the footage export: from nFirstNodeOffset,
// node by node by the payload sizes, up to nLastNodeOffset; behind a damaged
// node, a scan for the next node size field, and on from there.
#include <array>
#include <cstdint>
#include <optional>

#include "base/FileIo.h"
#include "records/Layouts.h"
#include "views/BlockHeader.h"
#include "views/ResyncScan.h"
#include "views/WalkEnd.h"

namespace merovin {

// A walked node, then its first stream info (when it has one).
constexpr std::uint32_t kChunkRowSize = kChunkNodeSize + records::VideoStreamInfo::kSize;
using ChunkRow = std::array<std::uint8_t, kChunkRowSize>;

enum class NodeState : std::uint8_t {
  Whole,
  Broken,    // a size field is wrong; the walk resumes by a scan
  CutShort,  // the file ended within the stream infos; the walk ends
  // Its payload sizes run past the end of the file. Only a walk told to
  // test the sizes says so (the damage model); it resumes by a scan as
  // behind a broken node. The views walk on and stop at the short read.
  Overruns,
};

struct WalkedNode {
  const ChunkRow& row;     // the node and its first stream info
  std::uint64_t start;     // the node's file position
  NodeState state;
  bool hasStreamInfo;      // the row holds a first stream info
  // For a broken node: where the scan behind it found the next node, if it
  // did. The bytes from start up to there are the damage the walk skipped.
  std::optional<std::uint64_t> next;
  // For a whole node: where its payloads end, the next chunk's start by its
  // sizes (NextChunkStart), worked out once for every visitor.
  std::uint64_t end = 0;
};

class ChunkVisitor {
 public:
  virtual ~ChunkVisitor() = default;
  // False stops the walk.
  virtual bool OnNode(const WalkedNode& node) = 0;
};

struct WalkResult {
  WalkEnd end = WalkEnd::PastLast;
  std::uint64_t position = 0;  // where the walk stood when it ended
  bool broken = false;         // at least one node was not whole
};

// Walks the chunks of an open blob data file whose header was read. Node
// starts only ever move forward, so no node is read twice and the walk ends
// in every file. The payloads are skipped, never read.
// sizesMustFit: a node whose payloads run past the file's end is not whole
// (NodeState::Overruns) and the walk resynchronises behind it; the views
// leave it off and walk on to the short read.
WalkResult WalkChunks(Tovi::FileIo& file, const BlockHeader& header, ChunkVisitor& visitor,
                      bool sizesMustFit = false);
// Goes on with a walk that a visitor stopped at a whole node, from that
// node's end: the walk goes on as if it had never stopped, so a reader can
// take one chunk at a time. fileSize: with sizesMustFit, the file's size as
// the walk began (Size()), which the sizes are tested against, so that no
// step asks the file again.
WalkResult ResumeWalkChunks(Tovi::FileIo& file, const BlockHeader& header, std::uint64_t from, ChunkVisitor& visitor,
                            bool sizesMustFit = false, std::uint64_t fileSize = 0);

// Where the chunk behind a whole node starts: the sizes are unsigned and
// summed in 64 bits, so that no sum wraps.
std::uint64_t NextChunkStart(std::uint64_t start, const std::uint8_t* node);

}  // namespace merovin
