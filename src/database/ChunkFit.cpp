#include "database/ChunkFit.h"

#include "records/Access.h"
#include "views/BlockHeader.h"
#include "views/ChunkWalk.h"

namespace merovin::db {

using Node = records::ChunkNode;
using Info = records::VideoStreamInfo;

std::optional<ChunkMisfit> FitChunk(const std::uint8_t* node, std::uint64_t start, std::uint64_t fileSize,
                                    std::int32_t lastNodeOffset) {
  ChunkMisfit m{ChunkMisfit::Kind::PayloadPastEnd};
  m.start = start;
  m.end = NextChunkStart(start, node);
  m.fileSize = fileSize;
  m.next = records::GetS32(node, Node::NextNodeOffset);
  m.videoSize = records::GetU32(node, Node::VideoDataSize);
  m.streamCount = records::GetU32(node, Node::VideoStreamCount);
  auto is = [&](ChunkMisfit::Kind kind) {
    m.kind = kind;
    return std::optional<ChunkMisfit>(m);
  };
  const std::int64_t next = m.next;
  const auto at = static_cast<std::int64_t>(start);
  if (m.end > fileSize) return is(ChunkMisfit::Kind::PayloadPastEnd);
  if (next > at && static_cast<std::uint64_t>(next) < m.end) return is(ChunkMisfit::Kind::NextInPayload);
  // Stream infos are only read from a video payload; they must fit in it.
  if (m.videoSize > 0 && std::uint64_t{m.streamCount} * Info::kSize > m.videoSize)
    return is(ChunkMisfit::Kind::StreamCount);
  if (next == at) return is(ChunkMisfit::Kind::NextIsSelf);
  // The last node: the walk ends behind it, or no whole node fits behind it.
  const bool last = WalkPosition(m.end) > lastNodeOffset || m.end + Node::kSize > fileSize;
  if (next == 0 || next == -1) {
    if (!last) return is(ChunkMisfit::Kind::NextMissing);
  } else if (next < at) {
    return is(ChunkMisfit::Kind::NextBackwards);
  }
  return std::nullopt;
}

std::string ChunkMisfit::Text() const {
  const std::string link = "nNextNodeOffset " + std::to_string(next);
  switch (kind) {
    case Kind::PayloadPastEnd:
      return "the payload sizes run " + std::to_string(end - fileSize) + " bytes past the end of the file";
    case Kind::NextInPayload:
      return "the payload sizes overlap the next node at " + std::to_string(next) + " (nNextNodeOffset)";
    case Kind::StreamCount:
      return "uVideoStreamCount " + std::to_string(streamCount) + " does not fit uVideoDataSize " +
             std::to_string(videoSize);
    case Kind::NextIsSelf: return link + " names the node itself, not the next node at " + std::to_string(end);
    case Kind::NextMissing: return link + " names no next node, but the next chunk starts at " + std::to_string(end);
    case Kind::NextBackwards:
      return link + " points back before the node at " + std::to_string(start) + ", not to the next node at " +
             std::to_string(end);
  }
  return {};
}

}  // namespace merovin::db
