/*
 * Reads the fixed header of a block file, turns it into list rows and gives the block views their
 * common start. OpenBlockFile sets up the columns, opens the file, then hands the record from
 * ReadBlockHeader to the outcome and to ShowBlockHeader. One field table serves both the rows and
 * BlockHeaderFields.
 */
#include "views/BlockHeader.h"

#include <span>

#include "records/ValueForms.h"

namespace merovin {
namespace {

// The last four bytes (offset 85) have no row.
using Fields = records::BlockHeader;

constexpr HeaderField kHeaderFields[] = {
    FieldRow(Fields::StructSize, Form::Dec32),
    FieldRow(Fields::Version, Form::Dec32),
    FieldRow(Fields::OemId, Form::Hex32),
    FieldRow(Fields::StreamId, Form::StreamId),
    FieldRow(Fields::BlockId, Form::BlockId),
    FieldRow(Fields::BlockType, Form::BlockTypeName),
    FieldRow(Fields::PrevBlockId, Form::BlockId),
    FieldRow(Fields::NextBlockId, Form::BlockId),
    FieldRow(Fields::FirstNodeOffset, Form::GroupedS32),
    FieldRow(Fields::LastNodeOffset, Form::GroupedS32),
    FieldRow(Fields::StartTime, Form::Time),
    FieldRow(Fields::EndTime, Form::Time),
    FieldRow(Fields::StartOverlapId, Form::GroupedU32),
    FieldRow(Fields::EndOverlapId, Form::GroupedU32),
    FieldRow(Fields::LastOverlapId, Form::GroupedU32),
    FieldRow(Fields::Flags, Form::Hex32),
};

}  // namespace

BlockHeader ReadBlockHeader(Tovi::FileIo& file) {
  BlockHeader record;
  // The ids are preset before the read, which replaces them with what the file holds; set
  // afterwards, they would wipe real ids.
  for (const records::Field& id : {Fields::BlockId, Fields::PrevBlockId, Fields::NextBlockId})
    records::PutU32(record.bytes.data(), id, kNoBlockId);
  file.SeekToBegin();
  // A short read is no error: a 50-byte file fills bytes 0 to 49 and the rest keep their preset
  // values.
  file.Read(record.bytes.data(), record.bytes.size());
  return record;
}

std::span<const HeaderField> BlockHeaderFields() { return kHeaderFields; }

void ShowBlockHeader(Table& header, const BlockHeader& record) {
  AddHeaderRows(header, kHeaderFields, record.bytes.data());
}

std::optional<BlockHeader> OpenBlockFile(const std::string& path, Tovi::FileIo& file, ViewTarget& out,
                                         const ContentsLayout& layout) {
  AddHeaderColumns(out.header);
  AddContentsColumns(out.contents, layout);
  if (!OpenViewFile(path, file, out.outcome)) return std::nullopt;
  const BlockHeader header = ReadBlockHeader(file);
  // ReadBlockHeader leaves the position behind the bytes the file held.
  out.outcome.KeepHeader(header.bytes, file.Tell());
  ShowBlockHeader(out.header, header);
  // The caller's file stays open here, so its record walk can go on from it.
  return header;
}

}  // namespace merovin
