#include "views/ChunkWalk.h"

#include <algorithm>
#include <limits>

#include "records/Access.h"

namespace merovin {
namespace {

using records::ChunkNode;
using records::VideoStreamInfo;
constexpr std::uint32_t kVideoStreamInfoSize = VideoStreamInfo::kSize;

struct NodeCheck {
  NodeState state = NodeState::Whole;
  bool hasStreamInfo = false;
  // Stream-info bytes read behind the node: a scan behind a broken node
  // starts this far past the node's start.
  std::uint64_t streamInfoBytes = 0;
};

// Reads the stream infos behind a node just read in full and tests the
// node. The first info lands in the row behind the node; the others pass
// through a small buffer, so that no count read from the file decides how
// much memory is taken. Every info is read, even after a wrong one, so that
// a cut-short read is told apart from damage the scan can pass.
NodeCheck CheckNode(Tovi::FileIo& file, ChunkRow& row) {
  if (records::GetU32(row.data(), ChunkNode::SizeField) != kChunkNodeSize) return {NodeState::Broken};
  if (records::GetU32(row.data(), ChunkNode::VideoDataSize) == 0) return {};
  const std::uint64_t count = records::GetU32(row.data(), ChunkNode::VideoStreamCount);
  const std::uint64_t infoBytes = count * kVideoStreamInfoSize;
  // Stream infos whose total size does not fit 32 bits are not read.
  if (count == 0 || infoBytes > std::numeric_limits<std::uint32_t>::max()) return {};

  NodeCheck check{NodeState::Whole, true, infoBytes};
  std::uint8_t* first = row.data() + kChunkNodeSize;
  if (file.Read(first, kVideoStreamInfoSize) != kVideoStreamInfoSize) return {NodeState::CutShort};
  bool whole = records::GetU32(first, VideoStreamInfo::SizeField) == kVideoStreamInfoSize;
  std::array<std::uint8_t, kVideoStreamInfoSize * 96> more;
  for (std::uint64_t left = infoBytes - kVideoStreamInfoSize; left > 0;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, more.size()));
    if (file.Read(more.data(), want) != want) return {NodeState::CutShort};
    for (std::size_t at = 0; at < want; at += kVideoStreamInfoSize)
      whole = whole && records::GetU32(more.data() + at, VideoStreamInfo::SizeField) == kVideoStreamInfoSize;
    left -= want;
  }
  if (!whole) check.state = NodeState::Broken;
  return check;
}

}  // namespace

std::uint64_t NextChunkStart(std::uint64_t start, const std::uint8_t* node) {
  return start + kChunkNodeSize + std::uint64_t{records::GetU32(node, ChunkNode::VideoDataSize)} +
         records::GetU32(node, ChunkNode::AudioDataSize) + records::GetU32(node, ChunkNode::MetaDataSize);
}

namespace {

bool SeekTo(Tovi::FileIo& file, std::uint64_t position) {
  return position <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
         file.SeekFromBegin(static_cast<std::int64_t>(position));
}

bool ReadNode(Tovi::FileIo& file, ChunkRow& row) {
  return file.Read(row.data(), kChunkNodeSize) == kChunkNodeSize;
}

}  // namespace

namespace {

// The walk from the file's position, which stands at a node.
WalkResult WalkFromHere(Tovi::FileIo& file, const BlockHeader& header, ChunkVisitor& visitor, bool sizesMustFit,
                        std::uint64_t fileSize) {
  const std::int32_t last = header.LastNodeOffset();
  WalkResult result;
  auto end = [&](WalkEnd why, std::uint64_t at) {
    result.end = why;
    result.position = at;
    return result;
  };
  if (WalkPosition(file.Tell()) > last) return end(WalkEnd::PastLast, file.Tell());

  ChunkRow row{};
  std::uint64_t start = file.Tell();
  if (!ReadNode(file, row)) return end(WalkEnd::FileEnded, start);
  for (;;) {
    NodeCheck check = CheckNode(file, row);
    const std::uint64_t next = NextChunkStart(start, row.data());
    if (check.state == NodeState::Whole && sizesMustFit && next > fileSize) {
      // The scan starts behind the size field, which holds 77, or behind
      // the stream infos, which were read whole.
      check.state = NodeState::Overruns;
      check.streamInfoBytes = std::max<std::uint64_t>(check.streamInfoBytes, sizeof(std::uint32_t));
    }
    if (check.state == NodeState::Whole) {
      if (!visitor.OnNode({row, start, NodeState::Whole, check.hasStreamInfo, std::nullopt, next}))
        return end(WalkEnd::Stopped, start);
      // A node found by a scan is walked even past nLastNodeOffset; the test
      // comes after it.
      if (!SeekTo(file, next)) return end(WalkEnd::FileEnded, next);
      if (WalkPosition(file.Tell()) > last) return end(WalkEnd::PastLast, next);
      start = next;
    } else {
      result.broken = true;
      if (check.state == NodeState::CutShort) {
        visitor.OnNode({row, start, NodeState::CutShort, false, std::nullopt});
        return end(WalkEnd::CutShort, start);
      }
      // The scan starts behind the broken node's size field, which does not
      // hold 77, or behind its stream infos.
      std::optional<std::uint64_t> found = FindNodeSizeField(file, start + check.streamInfoBytes);
      if (found && !SeekTo(file, *found)) found.reset();
      if (!visitor.OnNode({row, start, check.state, check.hasStreamInfo && check.state == NodeState::Overruns, found}))
        return end(WalkEnd::Stopped, start);
      if (!found) return end(WalkEnd::NoNextNode, start);
      // FindNodeSizeField moved the position; go back to the node found.
      SeekTo(file, *found);
      start = *found;
    }
    if (!ReadNode(file, row)) return end(WalkEnd::FileEnded, start);
  }
}

}  // namespace

WalkResult WalkChunks(Tovi::FileIo& file, const BlockHeader& header, ChunkVisitor& visitor, bool sizesMustFit) {
  const std::uint64_t fileSize = sizesMustFit ? file.Size() : 0;
  file.SeekFromBegin(header.FirstNodeOffset());
  return WalkFromHere(file, header, visitor, sizesMustFit, fileSize);
}

WalkResult ResumeWalkChunks(Tovi::FileIo& file, const BlockHeader& header, std::uint64_t from, ChunkVisitor& visitor,
                            bool sizesMustFit, std::uint64_t fileSize) {
  // As the walk does behind a whole node: a node it cannot seek to ends it.
  if (!SeekTo(file, from)) return WalkResult{WalkEnd::FileEnded, from, false};
  return WalkFromHere(file, header, visitor, sizesMustFit, fileSize);
}

}  // namespace merovin
