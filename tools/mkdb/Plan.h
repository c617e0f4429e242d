#pragma once
// The shape of a demo database, fixed by the options and the seed before a
// byte is written: the streams, their chains of blocks, the chunks of each
// block, and where damage goes.
#include <cstdint>
#include <vector>

#include "base/Guid.h"
#include "mkdb/Layout.h"
#include "mkdb/Options.h"

namespace merovin::mkdb {

// What one recorded stream sends: a camera's main or sub stream.
struct StreamPlan {
  Tovi::Guid guid;           // the camera
  std::uint8_t index = 0;    // 0 main stream, 1 sub stream
  Tovi::Guid audioId;        // the camera's microphone
  Tovi::Guid codec;
  std::int32_t width = 0, height = 0;
  std::uint32_t gop = 1;     // an I frame every gop video frames
  bool bFrames = false;      // two B frames between reference frames
  bool dualInfo = false;     // key frames also describe a smaller rendition
  bool audio = false;        // an audio chunk after every third video frame
  std::int64_t frameInterval = 0;
  std::int64_t startTime = 0;
};

struct BlockPlan {
  std::uint32_t id = kNoBlockId, prevId = kNoBlockId, nextId = kNoBlockId;
  std::uint32_t stream = 0;    // index into Plan::streams
  std::uint32_t chainPos = 0;  // 0 for the first block of its chain
  std::uint32_t order = 0;     // write order: the schema slot and nOrder
  std::int64_t startTime = 0;  // time of its first chunk
};

enum class DamageKind {
  NodeSizeField,            // a chunk node's size field holds 76
  StreamInfoSizeField,      // a chunk's second stream info's size field holds 41
  GarbageUnaligned,         // a few torn-write bytes before a chunk, which so starts off a 4-byte boundary
  GarbageAcrossScanPieces,  // 1022 torn-write bytes: the chunk behind starts across a 1024-byte scan piece
  TruncatedDataFile,        // the data file ends 30 bytes into its last chunk
  SchemaChecksum,           // the schema's stored CRC has one byte changed
};

struct DamagePlan {
  DamageKind kind;
  std::uint32_t block = 0;  // index into Plan::blocks
  std::uint32_t node = 0;   // index of the chunk in its block
};

struct VideoInfo {
  std::int32_t width = 0, height = 0;
  Tovi::Guid codec;
  std::uint16_t encType = 0;
  std::uint32_t sizeField = records::VideoStreamInfo::kSize;
};

struct NodePlan {
  std::int64_t time = 0;
  Tovi::Guid avId;
  std::uint32_t recType = kRecNormal;
  std::uint32_t flags = 0;
  std::vector<VideoInfo> infos;  // none: an audio chunk
  std::uint32_t frameBytes = 0;  // video bytes behind the stream infos
  std::uint32_t audioBytes = 0, audioStreams = 0, metaBytes = 0, metaItems = 0;
  std::uint32_t sizeField = records::ChunkNode::kSize;
  std::uint32_t garbageBefore = 0;    // bytes a torn write left in front of the chunk
  bool garbageEndsUnaligned = false;  // lengthen them so the chunk starts off a 4-byte boundary
  std::uint64_t payloadSeed = 0;

  std::uint32_t VideoDataSize() const;
  std::uint32_t ChunkSize() const;  // node and payloads
};

struct Plan {
  Options options;
  Tovi::Guid volumeId;
  std::vector<StreamPlan> streams;
  std::vector<BlockPlan> blocks;  // in write order, which is block id order
  std::vector<DamagePlan> damage;
  std::uint32_t allocCols = 0, allocRows = 0;  // the schema's block grid
};

// The options must lie within the bounds of Options.h.
Plan MakePlan(const Options& options);
// The chunks of block b, damage included.
std::vector<NodePlan> MakeNodes(const Plan& plan, std::uint32_t b);

}  // namespace merovin::mkdb
