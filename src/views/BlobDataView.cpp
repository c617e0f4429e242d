#include "views/BlobDataView.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "base/FileIo.h"
#include "views/BlockHeader.h"
#include "views/Bytes.h"

namespace merovin {
namespace {

// The column order differs from the node's field order; "CodecId",
// "EncType" and "Resolution" come from the first stream info, stored behind
// the node.
constexpr std::uint32_t kInfo = kChunkNodeSize;
constexpr ColumnSpec kNodeColumns[] = {
    kNumberColumn,
    kOffsetColumn,
    {"AvId", 100, CellSource::Field, 4, Form::GuidText},
    {"xTime", 150, CellSource::Field, 21, Form::TimeWithValue},
    {"uOverlapId", 100, CellSource::Field, 29, Form::GroupedU32},
    {"nRecType", 100, CellSource::Field, 33, Form::Hex32},
    {"CodecId", 150, CellSource::ExtraField, kInfo + 20, Form::GuidText},
    {"EncType", 100, CellSource::ExtraField, kInfo + 36, Form::EncTypeName},
    {"Resolution", 100, CellSource::ExtraField, kInfo + 12, Form::Resolution},
    {"uVideoDataSize", 100, CellSource::Field, chunknode::kVideoDataSize, Form::GroupedU32},
    {"uVideoStreamCount", 100, CellSource::Field, chunknode::kVideoStreamCount, Form::GroupedU32},
    {"nPrevNodeOffset", 100, CellSource::Field, 61, Form::GroupedS32},
    {"nNextNodeOffset", 100, CellSource::Field, 65, Form::GroupedS32},
    {"uFlags", 100, CellSource::Field, 69, Form::Hex32},
    {"uAudioDataSize", 100, CellSource::Field, chunknode::kAudioDataSize, Form::GroupedU32},
    {"uAudioStreamCount", 100, CellSource::Field, 49, Form::GroupedU32},
    {"uMetaDataSize", 100, CellSource::Field, chunknode::kMetaDataSize, Form::GroupedU32},
    {"uMetaItmeCount", 100, CellSource::Field, 57, Form::GroupedU32},
};

constexpr ContentsLayout kNodeLayout{kChunkRowSize, kNodeColumns};

using ChunkRow = std::array<std::uint8_t, kChunkRowSize>;

enum class NodeState {
  Whole,
  Broken,    // a size field is wrong; the walk resumes by a scan
  CutShort,  // the file ended within the stream infos; the walk ends
};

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
  if (LoadU32(row.data() + chunknode::kSizeField) != kChunkNodeSize) return {NodeState::Broken};
  if (LoadU32(row.data() + chunknode::kVideoDataSize) == 0) return {};
  const std::uint64_t count = LoadU32(row.data() + chunknode::kVideoStreamCount);
  const std::uint64_t infoBytes = count * kVideoStreamInfoSize;
  // Stream infos whose total size does not fit 32 bits are not read.
  if (count == 0 || infoBytes > std::numeric_limits<std::uint32_t>::max()) return {};

  NodeCheck check{NodeState::Whole, true, infoBytes};
  std::uint8_t* first = row.data() + kInfo;
  if (file.Read(first, kVideoStreamInfoSize) != kVideoStreamInfoSize) return {NodeState::CutShort};
  bool whole = LoadU32(first + streaminfo::kSizeField) == kVideoStreamInfoSize;
  std::array<std::uint8_t, kVideoStreamInfoSize * 96> more;
  for (std::uint64_t left = infoBytes - kVideoStreamInfoSize; left > 0;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, more.size()));
    if (file.Read(more.data(), want) != want) return {NodeState::CutShort};
    for (std::size_t at = 0; at < want; at += kVideoStreamInfoSize)
      whole = whole && LoadU32(more.data() + at + streaminfo::kSizeField) == kVideoStreamInfoSize;
    left -= want;
  }
  if (!whole) check.state = NodeState::Broken;
  return check;
}

// Where the chunk behind a whole node starts: the sizes are unsigned and
// summed in 64 bits, so that no sum wraps.
std::uint64_t NextChunkStart(std::uint64_t start, const ChunkRow& row) {
  return start + kChunkNodeSize + std::uint64_t{LoadU32(row.data() + chunknode::kVideoDataSize)} +
         LoadU32(row.data() + chunknode::kAudioDataSize) + LoadU32(row.data() + chunknode::kMetaDataSize);
}

bool SeekTo(Tovi::FileIo& file, std::uint64_t position) {
  return position <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
         file.SeekFromBegin(static_cast<std::int64_t>(position));
}

bool ReadNode(Tovi::FileIo& file, ChunkRow& row) {
  return file.Read(row.data(), kChunkNodeSize) == kChunkNodeSize;
}

// Walks the chunks from nFirstNodeOffset; returns true when a broken row
// was added. Node starts only ever move forward (a scan starts behind the
// broken node's size field, which does not hold 77, or behind its stream
// infos), so no node is read twice.
bool WalkChunks(Tovi::FileIo& file, const BlockHeader& header, Table& contents) {
  file.SeekFromBegin(header.FirstNodeOffset());
  const std::int32_t last = header.LastNodeOffset();
  if (WalkPosition(file.Tell()) > last) return false;

  bool broken = false;
  ChunkRow row{};
  std::uint64_t start = file.Tell();
  if (!ReadNode(file, row)) return false;
  for (;;) {
    const NodeCheck check = CheckNode(file, row);
    if (check.state == NodeState::Whole) {
      contents.AddRecordRow(row, start, check.hasStreamInfo ? kRowHasExtra : 0);
      // The payloads are skipped, never read. A node found by a scan is shown
      // even past nLastNodeOffset; the test comes after its row.
      if (!SeekTo(file, NextChunkStart(start, row)) || WalkPosition(file.Tell()) > last) return broken;
      start = file.Tell();
    } else {
      contents.AddRecordRow(row, start, kRowBroken);
      broken = true;
      if (check.state == NodeState::CutShort) return broken;
      const std::optional<std::uint64_t> found = FindNodeSizeField(file, start + check.streamInfoBytes);
      if (!found || !SeekTo(file, *found)) return broken;
      start = *found;
    }
    if (!ReadNode(file, row)) return broken;
  }
}

}  // namespace

const ContentsLayout& BlobDataLayout() { return kNodeLayout; }

void ShowBlobData(const std::string& path, ViewTarget& out) {
  Tovi::FileIo file;
  const std::optional<BlockHeader> header = OpenBlockFile(path, file, out, kNodeLayout);
  if (!header) return;
  const bool broken = WalkChunks(file, *header, out.contents);
  // One message, once every row is in place and the file is closed.
  file.Close();
  if (broken) out.messages.ShowMessage("Broken!!!");
}

}  // namespace merovin
