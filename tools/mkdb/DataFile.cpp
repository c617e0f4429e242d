#include "mkdb/DataFile.h"

#include <algorithm>

#include "mkdb/Random.h"

namespace merovin::mkdb {
namespace {

using Node = records::ChunkNode;
using Info = records::VideoStreamInfo;

constexpr int kMaxLayoutAttempts = 64;

// Payload bytes look random, as compressed video does, but never hold the
// four bytes of 77, which would be a node to a resynchronising reader.
void AppendPayload(Bytes& out, std::uint64_t seed, std::uint32_t length) {
  Random rng(seed);
  const std::size_t begin = out.size();
  for (std::uint32_t i = 0; i < length; ++i) out.push_back(rng.Byte());
  for (std::size_t p = begin; p + 4 <= out.size(); ++p)
    if (LoadU32At(out, p) == Node::kSize) out[p + 1] = 1;
}

// What a torn write leaves: no zero byte, so no 77 can start in it.
void AppendGarbage(Bytes& out, std::uint64_t seed, std::uint32_t length) {
  Random rng(seed ^ 0x7A7A7A7A7A7A7A7Aull);
  for (std::uint32_t i = 0; i < length; ++i) {
    std::uint8_t b = rng.Byte();
    out.push_back(b == 0 ? 0xA5 : b);
  }
}

Record NodeRecord(const NodePlan& node, std::int32_t prev, std::int32_t next) {
  Record r(Node::kSize);
  r.U32(Node::SizeField, node.sizeField).Guid(Node::AvId, node.avId).S64(Node::Time, node.time);
  r.U32(Node::OverlapId, 0).U32(Node::RecType, node.recType).U32(Node::VideoDataSize, node.VideoDataSize());
  r.U32(Node::VideoStreamCount, static_cast<std::uint32_t>(node.infos.size()));
  r.U32(Node::AudioDataSize, node.audioBytes).U32(Node::AudioStreamCount, node.audioStreams);
  r.U32(Node::MetaDataSize, node.metaBytes).U32(Node::MetaItemCount, node.metaItems);
  r.S32(Node::PrevNodeOffset, prev).S32(Node::NextNodeOffset, next).U32(Node::Flags, node.flags);
  return r;
}

Record InfoRecord(const VideoInfo& info) {
  Record r(Info::kSize);
  r.U32(Info::SizeField, info.sizeField).S32(Info::Width, info.width).S32(Info::Height, info.height);
  r.Guid(Info::CodecId, info.codec).U16(Info::EncType, info.encType);
  return r;
}

}  // namespace

void AppendChunk(Bytes& out, const NodePlan& node, std::int32_t prev, std::int32_t next) {
  NodeRecord(node, prev, next).AppendTo(out);
  for (const VideoInfo& info : node.infos) InfoRecord(info).AppendTo(out);
  std::uint32_t random = node.ChunkSize() - Node::kSize - static_cast<std::uint32_t>(node.infos.size()) * Info::kSize;
  if (node.footageFrame) {
    // The clip's frame as it is; zeros behind it (trailing zero bytes of
    // the byte stream) where the layout grew it.
    const std::vector<std::uint8_t>& frame = *node.footageFrame;
    out.insert(out.end(), frame.begin(), frame.end());
    out.insert(out.end(), node.frameBytes - frame.size(), 0);
    random -= node.frameBytes;
  }
  AppendPayload(out, node.payloadSeed, random);
}

namespace {

void PlaceChunks(const std::vector<NodePlan>& nodes, DataImage& image) {
  std::uint64_t pos = records::BlockHeader::kSize;
  for (const NodePlan& node : nodes) {
    image.garbageStarts.push_back(pos);
    std::uint64_t garbage = node.garbageBefore;
    while (node.garbageEndsUnaligned && (pos + garbage) % 4 != 3) ++garbage;
    pos += garbage;
    image.nodeStarts.push_back(pos);
    pos += node.ChunkSize();
  }
}

DataImage Serialize(const Plan& plan, const BlockPlan& block, const std::vector<NodePlan>& nodes, BlockSpan& span) {
  DataImage image;
  PlaceChunks(nodes, image);
  span.lastNodeOffset = static_cast<std::int32_t>(image.nodeStarts.back());
  BlockHeaderRecord(plan, block, span).AppendTo(image.bytes);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const NodePlan& node = nodes[i];
    AppendGarbage(image.bytes, node.payloadSeed,
                  static_cast<std::uint32_t>(image.nodeStarts[i] - image.garbageStarts[i]));
    const auto prev = i > 0 ? static_cast<std::int32_t>(image.nodeStarts[i - 1]) : -1;
    const auto next = i + 1 < nodes.size() ? static_cast<std::int32_t>(image.nodeStarts[i + 1]) : -1;
    AppendChunk(image.bytes, node, prev, next);
  }
  return image;
}

// A 77 past the header that is no node start, or nothing.
std::optional<std::uint64_t> StrayNodeSizeField(const DataImage& image) {
  for (auto p = FindNodeSizeField(image.bytes, records::BlockHeader::kSize); p;
       p = FindNodeSizeField(image.bytes, *p + 1)) {
    if (!std::binary_search(image.nodeStarts.begin(), image.nodeStarts.end(), *p)) return p;
  }
  return std::nullopt;
}

// A node offset whose second or third byte is 0x4D, followed by zero bytes,
// reads as 77 (0x4D05 before a uFlags of 0 does). Growing the payload in
// front of the node that the offset names moves that offset past the 0x4Dxx
// range; any other stray is moved by growing the payload before it by one.
void GrowPayloadBefore(const DataImage& image, std::uint64_t stray, std::vector<NodePlan>& nodes) {
  auto after = std::upper_bound(image.nodeStarts.begin(), image.nodeStarts.end(), stray);
  const std::size_t m = static_cast<std::size_t>(after - image.nodeStarts.begin()) - 1;  // holds the stray
  const std::uint64_t r = stray - image.nodeStarts[m];
  std::size_t grown = m > 0 ? m - 1 : 0;
  std::uint64_t growth = 1;
  std::optional<std::size_t> named;  // the node whose start the offset holds
  if (r >= Node::PrevNodeOffset.offset && r < Node::PrevNodeOffset.End() && m >= 2) named = m - 1;
  if (r >= Node::NextNodeOffset.offset && r < Node::NextNodeOffset.End() && m + 1 < nodes.size()) named = m + 1;
  if (named) {
    const std::uint64_t field = r < Node::NextNodeOffset.offset ? Node::PrevNodeOffset.offset : Node::NextNodeOffset.offset;
    const std::uint64_t byte = r - field;
    const std::uint64_t unit = std::uint64_t{1} << (8 * byte);
    const std::uint64_t v = image.nodeStarts[*named];
    grown = *named - 1;
    growth = (v / unit + 1) * unit - v;
  }
  while (grown > 0 && nodes[grown].infos.empty()) --grown;  // a video frame grows, not an audio chunk
  NodePlan& node = nodes[grown];
  std::uint32_t& bytes = node.infos.empty() ? node.audioBytes : node.frameBytes;
  bytes += static_cast<std::uint32_t>(growth);
}

}  // namespace

std::optional<std::uint64_t> FindNodeSizeField(const Bytes& bytes, std::uint64_t from) {
  for (std::uint64_t p = from; p + 4 <= bytes.size(); ++p)
    if (LoadU32At(bytes, p) == Node::kSize) return p;
  return std::nullopt;
}

DataImage BuildDataFile(const Plan& plan, const BlockPlan& block, std::vector<NodePlan>& nodes, BlockSpan& span) {
  DataImage image = Serialize(plan, block, nodes, span);
  for (int attempt = 0; attempt < kMaxLayoutAttempts; ++attempt) {
    auto stray = StrayNodeSizeField(image);
    if (!stray) break;
    GrowPayloadBefore(image, *stray, nodes);
    image = Serialize(plan, block, nodes, span);
  }
  return image;
}

}  // namespace merovin::mkdb
