#include "views/LastWriteBlockView.h"

#include <algorithm>
#include <array>

#include "base/FileIo.h"
#include "views/Bytes.h"
#include "views/ValueForms.h"

namespace merovin {
namespace {

constexpr HeaderField kHeaderFields[] = {
    {0, Form::Dec32, "uStructSize"},
    {4, Form::Dec32, "uVersion"},
    {8, Form::Hex32, "uOemId"},
    {12, Form::PdbTypeName, "nPdbType"},
    {16, Form::Dec32, "uStreamCount"},
};

constexpr ColumnSpec kEntryColumns[] = {
    {"StreamId", 100, CellSource::Field, 4, Form::StreamId},
    {"uLastBlockId", 100, CellSource::Field, 21, Form::BlockId},
    {"nLastBlobIndexOffset", 150, CellSource::Field, 25, Form::GroupedS32},
    {"nLastBlobDataOffset", 150, CellSource::Field, 29, Form::GroupedS32},
    {"uLastPrevChunkSize", 150, CellSource::Field, 33, Form::GroupedU32},
    {"nLastTimelineOffset", 150, CellSource::Field, 37, Form::GroupedS32},
};

constexpr ContentsLayout kEntryLayout{kLastWriteBlockEntrySize, kEntryColumns};

}  // namespace

std::span<const HeaderField> LastWriteBlockHeaderFields() { return kHeaderFields; }

const ContentsLayout& LastWriteBlockLayout() { return kEntryLayout; }

void ShowLastWriteBlockFile(const std::string& path, ViewTarget& out) {
  AddHeaderColumns(out.header);
  AddContentsColumns(out.contents, kEntryLayout);

  Tovi::FileIo file;
  if (!file.Open(path)) return;

  std::array<std::uint8_t, kLastWriteBlockHeaderSize> header{};
  file.SeekToBegin();
  file.Read(header.data(), header.size());
  AddHeaderRows(out.header, kHeaderFields, header.data());

  // uStreamCount entries follow the header; an entry the file does not hold
  // in full gets no row and ends the walk.
  const std::uint32_t count = LoadU32(header.data() + lastwrite::kStreamCount);
  const std::uint64_t size = file.Size();
  const std::uint64_t held =
      size > kLastWriteBlockHeaderSize ? (size - kLastWriteBlockHeaderSize) / kLastWriteBlockEntrySize : 0;
  out.contents.ReserveRecords(static_cast<std::size_t>(std::min<std::uint64_t>(count, held)));
  std::array<std::uint8_t, kLastWriteBlockEntrySize> entry{};
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t offset = file.Tell();
    if (file.Read(entry.data(), entry.size()) != entry.size()) break;
    out.contents.AddRecordRow(entry, offset);
  }
}

}  // namespace merovin
