/*
 * Fills the two tables of a view from a last-write-block file: the header's fields as text rows,
 * then one record row per entry. The columns are added before the file is opened, so a file that
 * cannot be opened still leaves titled, empty tables. After that the file is read strictly
 * forward, header first, and the outcome records how much of the header was there and where the
 * entries ended.
 */
#include "views/LastWriteBlockView.h"

#include <algorithm>
#include <array>

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "records/Access.h"
#include "records/ValueForms.h"

namespace merovin {
namespace {

using records::LastWriteBlockEntry;
using records::LastWriteBlockHeader;

constexpr HeaderField kHeaderFields[] = {
    FieldRow(LastWriteBlockHeader::StructSize, Form::Dec32),
    FieldRow(LastWriteBlockHeader::Version, Form::Dec32),
    FieldRow(LastWriteBlockHeader::OemId, Form::Hex32),
    FieldRow(LastWriteBlockHeader::PdbType, Form::PdbTypeName),
    FieldRow(LastWriteBlockHeader::StreamCount, Form::Dec32),
};

constexpr ColumnSpec kEntryColumns[] = {
    FieldColumn(LastWriteBlockEntry::StreamId, 100, Form::StreamId),
    FieldColumn(LastWriteBlockEntry::LastBlockId, 100, Form::BlockId),
    FieldColumn(LastWriteBlockEntry::LastBlobIndexOffset, 150, Form::GroupedS32),
    FieldColumn(LastWriteBlockEntry::LastBlobDataOffset, 150, Form::GroupedS32),
    FieldColumn(LastWriteBlockEntry::LastPrevChunkSize, 150, Form::GroupedU32),
    FieldColumn(LastWriteBlockEntry::LastTimelineOffset, 150, Form::GroupedS32),
};

// Pairs the stored row size with the columns; each column's offset counts from the start of one
// entry.
constexpr ContentsLayout kEntryLayout{kLastWriteBlockEntrySize, kEntryColumns};

}  // namespace

std::span<const HeaderField> LastWriteBlockHeaderFields() { return kHeaderFields; }

const ContentsLayout& LastWriteBlockLayout() { return kEntryLayout; }

void ShowLastWriteBlockFile(const std::string& path, ViewTarget& out) {
  AddHeaderColumns(out.header);
  AddContentsColumns(out.contents, kEntryLayout);

  Tovi::FileIo file;
  if (!OpenViewFile(path, file, out.outcome)) return;

  std::array<std::uint8_t, kLastWriteBlockHeaderSize> header{};
  file.SeekToBegin();
  // The loop below does not seek: it reads on from where this read stops, so the file position
  // must not be moved in between.
  out.outcome.KeepHeader(header, file.Read(header.data(), header.size()));
  AddHeaderRows(out.header, kHeaderFields, header.data());

  // uStreamCount entries follow the header; an entry the file does not hold
  // in full gets no row and ends the walk.
  const std::uint32_t count = records::GetU32(header.data(), LastWriteBlockHeader::StreamCount);
  // The count comes from the file and may be far too large, so the reservation is capped by what
  // the file can hold. A file of 169 bytes has 145 behind the header, room for 3 whole entries of
  // 45.
  const std::uint64_t size = file.Size();
  const std::uint64_t held =
      size > kLastWriteBlockHeaderSize ? (size - kLastWriteBlockHeaderSize) / kLastWriteBlockEntrySize : 0;
  out.contents.ReserveRecords(static_cast<std::size_t>(std::min<std::uint64_t>(count, held)));
  std::array<std::uint8_t, kLastWriteBlockEntrySize> entry{};
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t offset = file.Tell();
    // With a count of 5 in that 169-byte file, the rows start at 24, 69 and 114; the fourth read,
    // at 159, gets only 10 bytes and ends the walk there.
    if (file.Read(entry.data(), entry.size()) != entry.size()) {
      out.outcome.KeepWalkEnd(WalkEnd::FileEnded, offset);
      return;
    }
    out.contents.AddRecordRow(entry, offset);
  }
  out.outcome.KeepWalkEnd(WalkEnd::PastLast, file.Tell());
}

}  // namespace merovin
