#include "views/BlobDataView.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "base/FileIo.h"
#include "records/Access.h"
#include "views/BlockHeader.h"
#include "views/ChunkWalk.h"
#include "base/Bytes.h"

namespace merovin {
namespace {

// The column order differs from the node's field order; "CodecId",
// "EncType" and "Resolution" come from the first stream info, stored behind
// the node.
using records::ChunkNode;
using records::VideoStreamInfo;

// A field of the first stream info, which the row keeps behind the node.
constexpr ColumnSpec InfoColumn(std::string_view title, const records::Field& field, int width, Form form) {
  return {title, width, CellSource::ExtraField, kChunkNodeSize + field.offset, form};
}

constexpr ColumnSpec kNodeColumns[] = {
    kNumberColumn,
    kOffsetColumn,
    FieldColumn(ChunkNode::AvId, 100, Form::GuidText),
    FieldColumn(ChunkNode::Time, 150, Form::TimeWithValue),
    FieldColumn(ChunkNode::OverlapId, 100, Form::GroupedU32),
    FieldColumn(ChunkNode::RecType, 100, Form::Hex32),
    InfoColumn("CodecId", VideoStreamInfo::CodecId, 150, Form::GuidText),
    InfoColumn("EncType", VideoStreamInfo::EncType, 100, Form::EncTypeName),
    // Width and height, shown together.
    InfoColumn("Resolution", VideoStreamInfo::Width, 100, Form::Resolution),
    FieldColumn(ChunkNode::VideoDataSize, 100, Form::GroupedU32),
    FieldColumn(ChunkNode::VideoStreamCount, 100, Form::GroupedU32),
    FieldColumn(ChunkNode::PrevNodeOffset, 100, Form::GroupedS32),
    FieldColumn(ChunkNode::NextNodeOffset, 100, Form::GroupedS32),
    FieldColumn(ChunkNode::Flags, 100, Form::Hex32),
    FieldColumn(ChunkNode::AudioDataSize, 100, Form::GroupedU32),
    FieldColumn(ChunkNode::AudioStreamCount, 100, Form::GroupedU32),
    FieldColumn(ChunkNode::MetaDataSize, 100, Form::GroupedU32),
    FieldColumn(ChunkNode::MetaItemCount, 100, Form::GroupedU32),
};
static_assert(VideoStreamInfo::Height.offset == VideoStreamInfo::Width.End());

constexpr ContentsLayout kNodeLayout{kChunkRowSize, kNodeColumns};

// Adds one row per walked node; a node that is not whole gets a broken row.
class RowAdder : public ChunkVisitor {
 public:
  explicit RowAdder(Table& contents) : contents_(contents) {}
  bool OnNode(const WalkedNode& node) override {
    const std::uint8_t flags = node.state != NodeState::Whole ? kRowBroken : node.hasStreamInfo ? kRowHasExtra : 0;
    contents_.AddRecordRow(node.row, node.start, flags);
    return true;
  }

 private:
  Table& contents_;
};

}  // namespace

const ContentsLayout& BlobDataLayout() { return kNodeLayout; }

void ShowBlobData(const std::string& path, ViewTarget& out) {
  Tovi::FileIo file;
  const std::optional<BlockHeader> header = OpenBlockFile(path, file, out, kNodeLayout);
  if (!header) return;
  RowAdder rows(out.contents);
  const WalkResult walked = WalkChunks(file, *header, rows);
  out.outcome.KeepWalkEnd(walked.end, walked.position);
  // One message, once every row is in place and the file is closed.
  file.Close();
  if (walked.broken) out.messages.ShowMessage("Broken!!!");
}

}  // namespace merovin
