#include "views/BlockHeader.h"

#include <span>

#include "views/ValueForms.h"

namespace merovin {
namespace {

// The last four bytes (offset 85) have no row.
constexpr HeaderField kHeaderFields[] = {
    {0, Form::Dec32, "uStructSize"},
    {4, Form::Dec32, "uVersion"},
    {8, Form::Hex32, "uOemId"},
    {12, Form::StreamId, "StreamId"},
    {blockheader::kBlockId, Form::BlockId, "uBlockId"},
    {blockheader::kBlockType, Form::BlockTypeName, "uBlockType"},
    {blockheader::kPrevBlockId, Form::BlockId, "uPrevBlockId"},
    {blockheader::kNextBlockId, Form::BlockId, "uNextBlockId"},
    {blockheader::kFirstNodeOffset, Form::GroupedS32, "nFirstNodeOffset"},
    {blockheader::kLastNodeOffset, Form::GroupedS32, "nLastNodeOffset"},
    {53, Form::Time, "xStartTime"},
    {61, Form::Time, "xEndTime"},
    {69, Form::GroupedU32, "uStartOverlapId"},
    {73, Form::GroupedU32, "uEndOverlapId"},
    {77, Form::GroupedU32, "uLastOverlapId"},
    {81, Form::Hex32, "uFlags"},
};

}  // namespace

BlockHeader ReadBlockHeader(Tovi::FileIo& file) {
  BlockHeader record;
  StoreU32(record.bytes.data() + blockheader::kBlockId, kNoBlockId);
  StoreU32(record.bytes.data() + blockheader::kPrevBlockId, kNoBlockId);
  StoreU32(record.bytes.data() + blockheader::kNextBlockId, kNoBlockId);
  file.SeekToBegin();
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
  if (!file.Open(path)) return std::nullopt;
  const BlockHeader header = ReadBlockHeader(file);
  ShowBlockHeader(out.header, header);
  return header;
}

}  // namespace merovin
