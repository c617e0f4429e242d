/*
 * Links the rows and cells of the two tables to byte ranges in the file, for a hex display.
 * ContentsRowBytes and HeaderBytes read the bytes from the file again and name the fields in them,
 * while a row's offset, flags and sizes come from the record kept in the table, so path and table
 * must belong together. The remaining lookups go between a cell and its bytes in either direction
 * without opening the file. Field offsets in the results count from the start of the file, not of
 * the record.
 */
#include "app/HexSpans.h"

#include <algorithm>
#include <limits>
#include <span>

#include "base/FileIo.h"
#include "records/Access.h"
#include "records/Layouts.h"
#include "views/BlobDataView.h"
#include "views/BlockHeader.h"
#include "views/Bytes.h"
#include "views/LastWriteBlockView.h"
#include "views/SchemaView.h"

namespace merovin {
namespace {

// The fixed header of a view: its size and the fields of its header-list
// rows. Every field name and width comes from the views' own layout tables.
struct HeaderShape {
  std::uint32_t size = 0;
  std::span<const HeaderField> fields;
};

// Empty for ViewKind::None, which makes each header function below return its "nothing" value.
std::optional<HeaderShape> HeaderShapeOf(ViewKind view) {
  switch (view) {
    case ViewKind::Schema: return HeaderShape{kSchemaHeaderSize, SchemaHeaderFields()};
    case ViewKind::LastWriteBlock: return HeaderShape{kLastWriteBlockHeaderSize, LastWriteBlockHeaderFields()};
    case ViewKind::BlobIndex:
    case ViewKind::BlobData:
    case ViewKind::BlobTimeline: return HeaderShape{kBlockHeaderSize, BlockHeaderFields()};
    case ViewKind::None: break;
  }
  return std::nullopt;
}

// The fields of the record of each view's rows, from the one description of
// every on-disk record.
std::span<const records::Field> RecordFieldsOf(ViewKind view) {
  switch (view) {
    case ViewKind::Schema: return records::SchemaBlock::kFields;
    case ViewKind::LastWriteBlock: return records::LastWriteBlockEntry::kFields;
    case ViewKind::BlobIndex: return records::BlobIndexEntry::kFields;
    case ViewKind::BlobData: return records::ChunkNode::kFields;
    case ViewKind::BlobTimeline: return records::BlobTimelineEntry::kFields;
    case ViewKind::None: break;
  }
  return {};
}

// The named fields of a record at a file offset; bytes without a name are
// left uncoloured. A prefix tells the parts of a chunk apart.
void AddFields(std::vector<HexField>& out, std::span<const records::Field> fields, std::uint64_t at,
               const std::string& prefix = {}) {
  // Layout offsets count from the start of the record; adding `at` turns them into file offsets.
  for (const records::Field& field : fields)
    if (!field.name.empty()) out.push_back({prefix + std::string(field.name), at + field.offset, field.width});
}

// The start of the next row in the file behind `row`'s start: where the walk
// went on after a broken node.
std::optional<std::uint64_t> NextRowStart(const Table& contents, std::size_t row) {
  const std::uint64_t start = contents.Record(row).offset;
  std::optional<std::uint64_t> next;
  // Rows stand in file order unless sorted; a look at every row keeps it
  // right either way.
  for (std::size_t r = 0; r < contents.RowCount(); ++r) {
    const std::uint64_t at = contents.Record(r).offset;
    // Strictly greater, so the row itself and others at the same start are passed over. With
    // starts 100, 400 and 250, the row at 100 gets 250.
    if (at > start && (!next || at < *next)) next = at;
  }
  return next;
}

// The node plus its three payload sizes. The sum is 64 bits wide from the first addition, so three
// large 32-bit sizes cannot wrap it. Only for unbroken rows of the blob data view, whose record
// bytes are a chunk node.
std::uint64_t ChunkExtent(const RecordRow& record) {
  const std::uint8_t* node = record.bytes.data();
  return kChunkNodeSize + std::uint64_t{records::GetU32(node, records::ChunkNode::VideoDataSize)} +
         records::GetU32(node, records::ChunkNode::AudioDataSize) + records::GetU32(node, records::ChunkNode::MetaDataSize);
}

std::vector<std::uint8_t> ReadBytes(Tovi::FileIo& file, std::uint64_t offset, std::uint64_t count) {
  // An offset above the signed maximum would turn negative in the cast, so it is refused before
  // the seek.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
      !file.SeekFromBegin(static_cast<std::int64_t>(offset)))
    return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  // Cut to what was really read: near the end of the file the result is shorter than count, and
  // callers must go by its size.
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace

const HexField* HexDump::FieldAt(std::uint64_t at) const {
  // Ranges exclude their end: a field at 16 of width 4 covers 16 to 19. The pointer leads into
  // `fields` and is no longer valid once that vector changes.
  for (const HexField& field : fields)
    if (at >= field.offset && at < field.offset + field.width) return &field;
  return nullptr;
}

std::uint64_t RowExtent(ViewKind view, const Table& contents, std::size_t row, std::uint64_t fileSize) {
  if (row >= contents.RowCount() || !contents.Layout()) return 0;
  const RecordRow record = contents.Record(row);
  if (view != ViewKind::BlobData) return contents.Layout()->recordBytes;
  if (record.flags & kRowBroken) {
    // A broken row reaches to the next row's start, or to the end of the file when it is the last.
    // The inner max keeps the subtraction from wrapping when the file is now shorter than the
    // offset, and the outer one gives at least one byte. A row at 1,000 with the next at 1,600
    // covers 600; the last row at 1,000 in a file of 900 covers 1.
    const std::uint64_t end = NextRowStart(contents, row).value_or(std::max(fileSize, record.offset));
    return std::max<std::uint64_t>(end - record.offset, 1);
  }
  return ChunkExtent(record);
}

std::optional<HexDump> ContentsRowBytes(ViewKind view, const std::string& path, const Table& contents,
                                        std::size_t row) {
  if (row >= contents.RowCount() || !contents.Layout()) return std::nullopt;
  Tovi::FileIo file;
  if (!file.Open(path)) return std::nullopt;
  const RecordRow record = contents.Record(row);
  HexDump dump;
  dump.offset = record.offset;
  std::uint64_t count = contents.Layout()->recordBytes;
  if (view == ViewKind::BlobData) {
    if (record.flags & kRowBroken) {
      count = std::min(RowExtent(view, contents, row, file.Size()), kHexSkipLimit);
    } else {
      // The stream count is used only when the chunk has video data. The amount read is then the
      // node, its stream infos up to kHexSkipLimit and kHexPayloadBytes more, or the whole chunk
      // if that is smaller, so sizes stated in the file cannot demand a huge buffer.
      const std::uint64_t infos =
          records::GetU32(record.bytes.data(), records::ChunkNode::VideoDataSize) == 0
              ? 0
              : std::uint64_t{records::GetU32(record.bytes.data(), records::ChunkNode::VideoStreamCount)} * kVideoStreamInfoSize;
      count = std::min(ChunkExtent(record), kChunkNodeSize + std::min(infos, kHexSkipLimit) + kHexPayloadBytes);
    }
  }
  dump.bytes = ReadBytes(file, record.offset, count);
  // Zero when the record starts at or past the end, where the subtraction would wrap.
  const std::uint64_t inFile = file.Size() > record.offset ? file.Size() - record.offset : 0;
  const std::uint64_t extent = std::min(RowExtent(view, contents, row, file.Size()), inFile);
  // Counts only bytes the file has: an extent of 5,000 with 3,000 left in the file and 1,000 read
  // leaves 2,000 not shown.
  if (extent > dump.bytes.size()) dump.bytesNotShown = extent - dump.bytes.size();
  if (record.flags & kRowBroken) {
    // A skipped stretch has no record layout, so all its bytes form one field.
    dump.fields.push_back({"skipped", record.offset, static_cast<std::uint32_t>(dump.bytes.size())});
    return dump;
  }
  AddFields(dump.fields, RecordFieldsOf(view), record.offset);
  if (view == ViewKind::BlobData) {
    // The stream infos behind the node, then the payload.
    std::uint64_t at = record.offset + kChunkNodeSize;
    // The end of the bytes read, which may come before the end of the chunk.
    const std::uint64_t end = record.offset + dump.bytes.size();
    const std::uint64_t firstInfoEnd = (record.flags & kRowHasExtra) ? at + kVideoStreamInfoSize : at;
    // Runs only for a row with kRowHasExtra. The first info is taken on the strength of that flag;
    // each later one must begin with its own size, kVideoStreamInfoSize, or the payload is taken
    // to start there. The test against `end` comes first, so the size is loaded only from bytes
    // that were read.
    for (int info = 0; record.flags & kRowHasExtra; ++info) {
      const std::uint64_t infoEnd = at + kVideoStreamInfoSize;
      if (infoEnd > end || infoEnd > record.offset + kChunkNodeSize + kHexSkipLimit ||
          (info > 0 && LoadU32(dump.bytes.data() + (at - record.offset)) != kVideoStreamInfoSize))
        break;
      // The first stream info field by field (the columns show it); the
      // others whole.
      if (info == 0)
        AddFields(dump.fields, records::VideoStreamInfo::kFields, at, "VideoStreamInfo[0].");
      else
        dump.fields.push_back({"VideoStreamInfo[" + std::to_string(info) + "]", at, kVideoStreamInfoSize});
      at = infoEnd;
    }
    // If the first info was cut off, the loop left `at` at its start; moving past it keeps the
    // partial info from being named payload.
    at = std::max(at, firstInfoEnd);
    if (at < end) dump.fields.push_back({"payload", at, static_cast<std::uint32_t>(end - at)});
  }
  return dump;
}

std::optional<HexDump> HeaderBytes(ViewKind view, const std::string& path) {
  const std::optional<HeaderShape> shape = HeaderShapeOf(view);
  if (!shape) return std::nullopt;
  Tovi::FileIo file;
  if (!file.Open(path)) return std::nullopt;
  HexDump dump;
  dump.bytes = ReadBytes(file, 0, shape->size);
  // The fields come from the layout, so in a short file some may lie beyond the bytes read.
  for (std::size_t row = 0; row < shape->fields.size(); ++row)
    if (const auto field = HeaderRowField(view, row)) dump.fields.push_back(*field);
  return dump;
}

std::optional<HexField> HeaderRowField(ViewKind view, std::size_t headerRow) {
  const std::optional<HeaderShape> shape = HeaderShapeOf(view);
  if (!shape || headerRow >= shape->fields.size()) return std::nullopt;
  const HeaderField& field = shape->fields[headerRow];
  // The header starts at file offset 0, so the layout offset is already the file offset.
  return HexField{std::string(field.label), field.offset, static_cast<std::uint32_t>(FormWidth(field.form))};
}

int HeaderRowOfOffset(ViewKind view, std::uint64_t at) {
  const std::optional<HeaderShape> shape = HeaderShapeOf(view);
  if (!shape) return -1;
  for (std::size_t row = 0; row < shape->fields.size(); ++row) {
    const HeaderField& field = shape->fields[row];
    if (at >= field.offset && at < field.offset + FormWidth(field.form)) return static_cast<int>(row);
  }
  // Bytes between the named fields belong to no row.
  return -1;
}

std::optional<HexField> ContentsCellField(const Table& contents, std::size_t row, std::size_t column) {
  const ContentsLayout* layout = contents.Layout();
  if (!layout || row >= contents.RowCount() || column >= layout->columns.size()) return std::nullopt;
  const RecordRow record = contents.Record(row);
  const ColumnSpec& spec = layout->columns[column];
  if (record.flags & kRowBroken) return std::nullopt;
  // Cells from other sources have no field of their own in the file, and an extra field has one
  // only when the row's flag says the extra record is there.
  if (spec.source == CellSource::Field || (spec.source == CellSource::ExtraField && (record.flags & kRowHasExtra)))
    return HexField{std::string(spec.title), record.offset + spec.offset, static_cast<std::uint32_t>(FormWidth(spec.form))};
  return std::nullopt;
}

int ContentsColumnOfOffset(const Table& contents, std::size_t row, std::uint64_t at) {
  // Goes through ContentsCellField, so both directions agree. When two columns show the same
  // bytes, the leftmost wins.
  for (std::size_t column = 0; column < contents.ColumnCount(); ++column)
    if (const auto field = ContentsCellField(contents, row, column))
      if (at >= field->offset && at < field->offset + field->width) return static_cast<int>(column);
  return -1;
}

}  // namespace merovin
