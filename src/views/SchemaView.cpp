/*
 * Shows a schema file as a header list and a list of block records, and gives the order used when
 * those records are sorted by a column. ShowSchemaFile reads the header first, because the place
 * of the checksum and the number of records are both worked out from it. The two checksum rows
 * follow the header's own fields, and the records are walked last. CompareSchemaBlocks works on
 * the same stored record bytes that the walk adds as rows.
 */
#include "views/SchemaView.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/Bytes.h"
#include "base/Guid.h"
#include "kinds/SchemaKind.h"
#include "records/Access.h"
#include "records/ValueForms.h"

namespace merovin {
namespace {

using records::SchemaBlock;
using records::SchemaHeader;

constexpr HeaderField kHeaderFields[] = {
    FieldRow(SchemaHeader::StructSize, Form::Dec32),
    FieldRow(SchemaHeader::Version, Form::Dec32),
    FieldRow(SchemaHeader::OemId, Form::Hex32),
    FieldRow(SchemaHeader::PdbType, Form::PdbTypeName),
    FieldRow(SchemaHeader::VolumeId, Form::GuidText),
    FieldRow(SchemaHeader::MountState, Form::MountStateName),
    FieldRow(SchemaHeader::NowWriting, Form::Dec8),
    FieldRow(SchemaHeader::Size, Form::GroupedS64),
    FieldRow(SchemaHeader::RecType, Form::Hex32),
    FieldRow(SchemaHeader::BlockCount, Form::Dec32),
    FieldRow(SchemaHeader::AllocColSize, Form::Dec32),
    FieldRow(SchemaHeader::AllocRowSize, Form::Dec32),
};

// The order of these columns is also a contract with CompareSchemaBlocks, which picks its key by
// column index: moving or inserting a column means changing the case numbers there.
constexpr ColumnSpec kBlockColumns[] = {
    FieldColumn(SchemaBlock::BlockId, 100, Form::BlockId),
    FieldColumn(SchemaBlock::StreamId, 100, Form::StreamId),
    FieldColumn(SchemaBlock::MountRecType, 100, Form::Hex32),
    FieldColumn(SchemaBlock::RecType, 100, Form::Hex32),
    FieldColumn(SchemaBlock::StartTime, 150, Form::Time),
    FieldColumn(SchemaBlock::EndTime, 150, Form::Time),
    FieldColumn(SchemaBlock::StartOverlapId, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::EndOverlapId, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::LastOverlapId, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::Order, 150, Form::GroupedU32),
    FieldColumn(SchemaBlock::Flags, 100, Form::Hex32),
    FieldColumn(SchemaBlock::RecSize, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::NormalRecSize, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::MotionRecSize, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::AlarmRecSize, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::AddonRecSize, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::EtcRecSize, 100, Form::GroupedU32),
    FieldColumn(SchemaBlock::DummyRecSize, 100, Form::GroupedU32),
};

constexpr ContentsLayout kBlockLayout{kSchemaBlockSize, kBlockColumns};

// Chunk size for reading the stored bytes; any size gives the same result.
constexpr std::size_t kChunk = 64 * 1024;

// The stored checksum as hex text: every byte of the L announced that the
// file holds, read in chunks so that no buffer is larger than the file.
std::string StoredChecksumText(Tovi::FileIo& file, std::uint64_t trailerOffset) {
  // Zeroed first, so a trailer the file lacks altogether gives a length of 0 and an empty text.
  std::array<std::uint8_t, kSchemaTrailerSize> trailer{};
  if (!file.SeekFromBegin(static_cast<std::int64_t>(trailerOffset))) return {};
  file.Read(trailer.data(), trailer.size());
  std::uint64_t remaining = records::GetU32(trailer.data(), records::ChecksumTrailer::Length);
  std::string text;
  std::vector<std::uint8_t> chunk;
  while (remaining > 0) {
    // The length is whatever the file announces, up to 4 GiB, so the buffer is bounded by the
    // chunk and not by it. A length of 150000 is read as 65536, 65536 and 18928 bytes.
    chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kChunk)));
    std::size_t got = file.Read(chunk.data(), chunk.size());
    text += FormatHexBytes(chunk.data(), got);
    // A short read means the file ended before the announced length; the bytes it did deliver are
    // already in the text and are kept.
    if (got < chunk.size()) break;
    remaining -= got;
  }
  return text;
}

// Compares instead of subtracting, since a difference of unsigned keys wraps (1 - 2 gives
// 4294967295) and one of 64-bit times would not fit an int. Equal keys give 0, which lets callers
// fall through to their next key.
int CompareKeys(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

std::span<const HeaderField> SchemaHeaderFields() { return kHeaderFields; }

const ContentsLayout& SchemaBlockLayout() { return kBlockLayout; }

// Reduces the detailed result to the 1 or 0 that the header list prints as a number.
int VerifySchemaChecksum(Tovi::FileIo& file, const std::uint8_t* header) {
  return kinds::VerifySchemaChecksum(file, header).Verified() ? 1 : 0;
}

void ShowSchemaFile(const std::string& path, ViewTarget& out) {
  AddHeaderColumns(out.header);
  AddContentsColumns(out.contents, kBlockLayout);

  Tovi::FileIo file;
  if (!OpenViewFile(path, file, out.outcome)) return;

  // A header the file does not hold in full reads as zeros behind its end.
  std::array<std::uint8_t, kSchemaHeaderSize> header{};
  file.SeekToBegin();
  out.outcome.KeepHeader(header, file.Read(header.data(), header.size()));
  AddHeaderRows(out.header, kHeaderFields, header.data());

  // The trailer is looked for where the records should end according to the header, not at a
  // distance from the end of the file.
  out.header.AddTextRow({"CRC", StoredChecksumText(file, kinds::SchemaLayoutOf(header.data()).recordsEnd)});
  out.header.AddTextRow({"CRC Verfication", FormatDec(static_cast<std::uint32_t>(VerifySchemaChecksum(file, header.data())))});

  // `claimed` is compared with `held` below to tell a complete file from a cut one. Only `held` is
  // reserved, so a header that claims too many records cannot cause a huge allocation.
  const kinds::SchemaGrid grid = kinds::SchemaGridOf(header.data(), file.Size());
  out.contents.ReserveRecords(static_cast<std::size_t>(grid.held));
  grid.Walk(file, [&](std::uint64_t at, const auto& record) { out.contents.AddRecordRow(record, at); });
  // The walk ends at the first claimed record the file does not hold in full.
  out.outcome.KeepWalkEnd(grid.held < grid.claimed ? WalkEnd::FileEnded : WalkEnd::PastLast,
                          kinds::kSchemaStructSize + grid.held * kSchemaBlockSize);
}

// Both pointers must lead to whole 101-byte records. The clicked column supplies the first key;
// ties, and columns without a case here, are ordered by stream, then start time, then end time.
// Two records with equal block ids on column 0 are thus decided by their stream ids.
int CompareSchemaBlocks(const std::uint8_t* a, const std::uint8_t* b, int column) {
  using records::GetS64;
  using records::GetU32;
  // Stays 0 for a column without a key of its own, so the common order below decides alone.
  int first = 0;
  switch (column) {
    case 0: first = CompareKeys(GetU32(a, SchemaBlock::BlockId), GetU32(b, SchemaBlock::BlockId)); break;
    case 3: first = CompareKeys(GetU32(a, SchemaBlock::RecType), GetU32(b, SchemaBlock::RecType)); break;
    case 4: first = CompareKeys(GetS64(a, SchemaBlock::StartTime), GetS64(b, SchemaBlock::StartTime)); break;
    case 5: first = CompareKeys(GetS64(a, SchemaBlock::EndTime), GetS64(b, SchemaBlock::EndTime)); break;
    default: break;
  }
  if (first != 0) return first;
  const records::StreamKey sa = records::GetStream(a, SchemaBlock::StreamId);
  const records::StreamKey sb = records::GetStream(b, SchemaBlock::StreamId);
  // Only the sign of the GUID comparison is used, which keeps the results here to -1, 0 and 1.
  const int guid = sa.guid.Compare(sb.guid);
  if (guid != 0) return guid < 0 ? -1 : 1;
  if (int c = CompareKeys(sa.index, sb.index)) return c;
  // After a click on the start time this is a tie again, and the end time decides.
  if (int c = CompareKeys(GetS64(a, SchemaBlock::StartTime), GetS64(b, SchemaBlock::StartTime))) return c;
  return CompareKeys(GetS64(a, SchemaBlock::EndTime), GetS64(b, SchemaBlock::EndTime));
}

}  // namespace merovin
