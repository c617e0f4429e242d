/*
 * Judges one whole node of the chunk walk by the file size, its own payload extent and the link it
 * stores, and returns the first disagreement found, or nothing. FitChunk copies the numbers it
 * compared into the result, so Text can word the message later without the node or the file. The
 * order of the tests decides which kind is reported when several apply.
 */
#include "database/ChunkFit.h"

#include "records/Access.h"
#include "views/BlockHeader.h"
#include "views/ChunkWalk.h"

namespace merovin::db {

using Node = records::ChunkNode;
using Info = records::VideoStreamInfo;

std::optional<ChunkMisfit> FitChunk(const WalkedNode& node, std::uint64_t fileSize, std::int32_t lastNodeOffset) {
  const std::uint8_t* n = node.row.data();
  const std::uint64_t start = node.start, end = node.end;
  // Widened with its sign kept, so that -1 stays -1 and the value compares directly with the
  // node's position.
  const std::int64_t next = records::GetS32(n, Node::NextNodeOffset);
  const std::uint32_t videoSize = records::GetU32(n, Node::VideoDataSize);
  const std::uint32_t streamCount = records::GetU32(n, Node::VideoStreamCount);
  auto is = [&](ChunkMisfit::Kind kind) {
    ChunkMisfit m{kind};
    m.start = start, m.end = end, m.fileSize = fileSize;
    m.next = static_cast<std::int32_t>(next), m.videoSize = videoSize, m.streamCount = streamCount;
    return std::optional<ChunkMisfit>(m);
  };
  const auto at = static_cast<std::int64_t>(start);
  if (end > fileSize) return is(ChunkMisfit::Kind::PayloadPastEnd);
  // For a node from 1000 to 1500, a link to 1200 fails here, while 1500 or anything later passes
  // every link test.
  if (next > at && static_cast<std::uint64_t>(next) < end) return is(ChunkMisfit::Kind::NextInPayload);
  // Stream infos are only read from a video payload; they must fit in it.
  if (videoSize > 0 && std::uint64_t{streamCount} * Info::kSize > videoSize) return is(ChunkMisfit::Kind::StreamCount);
  // The link kinds come after the size tests because PayloadsUsable holds for them: a node that
  // also has a bad stream count must report that instead.
  if (next == at) return is(ChunkMisfit::Kind::NextIsSelf);
  if (next == 0 || next == -1) {
    // Only the last node names no next one: the walk ends behind it, or no
    // whole node fits behind it.
    const bool last = WalkPosition(end) > lastNodeOffset || end + Node::kSize > fileSize;
    if (!last) return is(ChunkMisfit::Kind::NextMissing);
  } else if (next < at) {
    // Negative links other than -1 end here too, as no node starts below 0.
    return is(ChunkMisfit::Kind::NextBackwards);
  }
  return std::nullopt;
}

std::string ChunkMisfit::Text() const {
  const std::string link = "nNextNodeOffset " + std::to_string(next);
  switch (kind) {
    case Kind::PayloadPastEnd:
      // FitChunk gives this kind only when end > fileSize, so the unsigned difference cannot wrap.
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
