#include "mkdb/Plan.h"

#include <cassert>

#include "mkdb/Random.h"

namespace merovin::mkdb {
namespace {

// 2026-03-01 00:00:00 UTC in microseconds. Every time written is a whole
// millisecond, so no time's low word can read as a node's size field 77.
constexpr std::int64_t kRecordingStart = 1772323200000000;
constexpr std::uint32_t kAudioChunkBytes = 960;  // 120 ms of 8 kHz G.711

// Random keys of the parts of a database.
constexpr std::uint64_t kKeyVolume = 1, kKeyCamera = 0x100, kKeyMicrophone = 0x200, kKeyBlock = 0x10000;

Tovi::Guid CodecGuid(const char* text) {
  Tovi::Guid guid;
  Tovi::Guid::Parse(text, guid);
  return guid;
}

// Three kinds of camera stream, taken in turn.
StreamPlan StreamProfile(std::uint32_t s) {
  StreamPlan p;
  switch (s % 3) {
    case 0:  // H.264 main stream with B frames
      p.codec = CodecGuid("34363248-0000-0010-8000-00AA00389B71");
      p.width = 1920, p.height = 1080, p.gop = 12, p.bFrames = true, p.dualInfo = true;
      p.frameInterval = 40000;
      break;
    case 1:  // HEVC, reference frames only
      p.codec = CodecGuid("43564548-0000-0010-8000-00AA00389B71");
      p.width = 1280, p.height = 720, p.gop = 15;
      p.frameInterval = 40000;
      break;
    default:  // Motion JPEG: every frame a key frame, at half the rate
      p.codec = CodecGuid("47504A4D-0000-0010-8000-00AA00389B71");
      p.width = 704, p.height = 576, p.gop = 1;
      p.frameInterval = 80000;
      break;
  }
  return p;
}

std::uint32_t VideoFramesPerBlock(const StreamPlan& stream, std::uint32_t nodes) {
  return stream.audio ? nodes - nodes / 4 : nodes;
}

std::uint16_t EncTypeOf(const StreamPlan& stream, std::uint32_t frame) {
  std::uint32_t f = frame % stream.gop;
  if (f == 0) return kEncI;
  if (stream.bFrames && f % 3 != 0) return kEncB;
  return kEncP;
}

// Motion in every third block, an alarm in every fifth, in the middle of it.
std::uint32_t RecTypeAt(std::uint32_t order, std::uint32_t i, std::uint32_t nodes) {
  if (order % 3 == 1 && i >= nodes / 3 && i < nodes / 2) return kRecMotion;
  if (order % 5 == 3 && i >= nodes / 2 && i < 2 * nodes / 3) return kRecAlarm;
  return kRecNormal;
}

// A frame's size: about one byte per 220 pixels for a key frame, less for the
// frames that only carry changes.
std::uint32_t FrameBytes(const StreamPlan& stream, std::uint16_t enc, Random& rng) {
  std::uint32_t key = static_cast<std::uint32_t>(stream.width * stream.height / 220);
  std::uint32_t mean = enc == kEncI ? key : enc == kEncP ? key / 7 : key / 18;
  return rng.Between(mean * 85 / 100, mean * 115 / 100);
}

std::vector<DamagePlan> PlaceDamage(const Options& o) {
  const auto count = static_cast<std::uint32_t>(o.streams * o.blocks);
  // The first blocks written carry one damage each (sharing when there are
  // fewer blocks); the truncation hits the block the first stream was writing
  // last, as a power cut would.
  return {{DamageKind::NodeSizeField, 0, 2},
          {DamageKind::StreamInfoSizeField, 1 % count, 4},
          {DamageKind::GarbageUnaligned, 2 % count, 6},
          {DamageKind::GarbageAcrossScanPieces, 3 % count, 8},
          {DamageKind::TruncatedDataFile, (o.blocks - 1) * o.streams, o.nodes - 1},
          {DamageKind::SchemaChecksum, 0, 0}};
}

void ApplyDamage(const DamagePlan& d, std::vector<NodePlan>& nodes) {
  NodePlan& node = nodes[d.node];
  switch (d.kind) {
    case DamageKind::NodeSizeField:
      node.sizeField = records::ChunkNode::kSize - 1;
      break;
    case DamageKind::StreamInfoSizeField:
      assert(!node.infos.empty());  // chunk 4 is never an audio chunk
      node.infos.resize(2, node.infos.front());
      node.infos[1].sizeField = records::VideoStreamInfo::kSize - 1;
      break;
    case DamageKind::GarbageUnaligned:
      node.garbageBefore = 5;
      node.garbageEndsUnaligned = true;
      break;
    case DamageKind::GarbageAcrossScanPieces:
      node.garbageBefore = 1022;
      break;
    case DamageKind::TruncatedDataFile:  // cut when the file is written
    case DamageKind::SchemaChecksum:
      break;
  }
}

}  // namespace

std::uint32_t NodePlan::VideoDataSize() const {
  return infos.empty() ? 0 : static_cast<std::uint32_t>(infos.size()) * records::VideoStreamInfo::kSize + frameBytes;
}

std::uint32_t NodePlan::ChunkSize() const { return records::ChunkNode::kSize + VideoDataSize() + audioBytes + metaBytes; }

Plan MakePlan(const Options& o) {
  assert(o.streams >= 1 && o.streams <= kMaxStreams && o.blocks >= 1 && o.blocks <= kMaxBlocks);
  assert(o.nodes >= (o.damage ? kMinDamageNodes : 1) && o.nodes <= kMaxNodes && o.type >= 1 && o.type <= 4);
  Plan plan;
  plan.options = o;
  plan.volumeId = Random(o.seed, kKeyVolume).Guid();
  for (std::uint32_t s = 0; s < o.streams; ++s) {
    // Two streams per camera: the main stream and the sub stream.
    StreamPlan stream = StreamProfile(s);
    stream.guid = Random(o.seed, kKeyCamera + s / 2).Guid();
    stream.audioId = Random(o.seed, kKeyMicrophone + s / 2).Guid();
    stream.index = static_cast<std::uint8_t>(s % 2);
    stream.audio = stream.index == 0;
    stream.startTime = kRecordingStart + 7000 * s;  // cameras are not in step
    plan.streams.push_back(stream);
  }
  // Each stream writes its next block in turn. A stream keeps its blocks in
  // one folder: the low half of a block id (the folder) is the stream's
  // number, the high half the block's place in the chain, so that Previous
  // and Next Block, which stay in the shown file's folder, walk whole chains.
  const std::uint32_t count = o.streams * o.blocks;
  for (std::uint32_t g = 0; g < count; ++g) {
    BlockPlan b;
    b.stream = g % o.streams;
    b.chainPos = g / o.streams;
    b.order = g;
    b.id = MakeBlockId(1 + b.stream, 1 + b.chainPos);
    const StreamPlan& stream = plan.streams[b.stream];
    b.startTime = stream.startTime + std::int64_t{b.chainPos} * VideoFramesPerBlock(stream, o.nodes) *
                                         stream.frameInterval;
    if (b.chainPos > 0) {
      BlockPlan& prev = plan.blocks[g - o.streams];
      b.prevId = prev.id;
      prev.nextId = b.id;
    }
    plan.blocks.push_back(b);
  }
  plan.allocCols = o.streams;
  plan.allocRows = o.blocks;
  if (o.damage) plan.damage = PlaceDamage(o);
  return plan;
}

std::vector<NodePlan> MakeNodes(const Plan& plan, std::uint32_t b) {
  const BlockPlan& block = plan.blocks[b];
  const StreamPlan& stream = plan.streams[block.stream];
  const std::uint32_t n = plan.options.nodes;
  Random rng(plan.options.seed, kKeyBlock + b);
  std::vector<NodePlan> nodes(n);
  std::uint32_t frame = 0;
  std::int64_t lastVideoTime = block.startTime;
  for (std::uint32_t i = 0; i < n; ++i) {
    NodePlan& node = nodes[i];
    node.recType = RecTypeAt(block.order, i, n);
    if (stream.audio && i % 4 == 3) {
      node.time = lastVideoTime + stream.frameInterval / 2;
      node.avId = stream.audioId;
      node.audioBytes = kAudioChunkBytes;
      node.audioStreams = 1;
    } else {
      node.time = lastVideoTime = block.startTime + std::int64_t{frame} * stream.frameInterval;
      node.avId = stream.guid;
      const std::uint16_t enc = EncTypeOf(stream, frame);
      node.infos.push_back({stream.width, stream.height, stream.codec, enc});
      if (enc == kEncI && stream.dualInfo) node.infos.push_back({704, 576, stream.codec, enc});
      node.frameBytes = FrameBytes(stream, enc, rng);
      node.flags = enc == kEncI ? 1 : 0;  // a key frame: a reader may start here
      // Motion boxes while something happens, an on-screen text once a second.
      if (node.recType != kRecNormal) {
        node.metaItems = rng.Between(1, 3);
        node.metaBytes = 32 * node.metaItems;
      } else if (frame % 25 == 0) {
        node.metaItems = 1;
        node.metaBytes = 48;
      }
      ++frame;
    }
    node.payloadSeed = rng.Next();
  }
  for (const DamagePlan& d : plan.damage)
    if (d.block == b && d.node < n) ApplyDamage(d, nodes);
  return nodes;
}

}  // namespace merovin::mkdb
