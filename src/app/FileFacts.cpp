#include "app/FileFacts.h"

#include <array>

#include "app/ShowOutcome.h"
#include "base/FileIo.h"
#include "kinds/SchemaKind.h"
#include "records/Access.h"
#include "records/Layouts.h"
#include "views/BlobEntryViews.h"
#include "views/BlockHeader.h"
#include "views/LastWriteBlockView.h"
#include "views/ResyncScan.h"
#include "views/SchemaView.h"

namespace merovin {
namespace {

// The header a view's file opens with: its size and its uStructSize field,
// which must hold that size.
struct HeaderRecord {
  std::uint32_t size;
  records::Field structSize;
};

static_assert(records::BlockHeader::kSize >= records::SchemaHeader::kSize &&
              records::BlockHeader::kSize >= records::LastWriteBlockHeader::kSize);

HeaderRecord HeaderRecordOf(ViewKind view) {
  switch (view) {
    case ViewKind::Schema: return {records::SchemaHeader::kSize, records::SchemaHeader::StructSize};
    case ViewKind::LastWriteBlock:
      return {records::LastWriteBlockHeader::kSize, records::LastWriteBlockHeader::StructSize};
    case ViewKind::None: return {0, records::BlockHeader::StructSize};
    default: return {records::BlockHeader::kSize, records::BlockHeader::StructSize};
  }
}

// The bytes that the header says the file holds; a file shorter than that
// ends early.
std::uint64_t ExpectedSize(ViewKind view, const std::uint8_t* header) {
  switch (view) {
    case ViewKind::Schema:
      return kinds::SchemaLayoutOf(header).recordsEnd + kSchemaTrailerSize;
    case ViewKind::LastWriteBlock:
      return kLastWriteBlockHeaderSize +
             std::uint64_t{kLastWriteBlockEntrySize} * records::GetU32(header, records::LastWriteBlockHeader::StreamCount);
    case ViewKind::BlobIndex:
    case ViewKind::BlobTimeline:
    case ViewKind::BlobData: {
      const std::int32_t last = records::GetS32(header, records::BlockHeader::LastNodeOffset);
      if (last < 0) return kBlockHeaderSize;
      return static_cast<std::uint64_t>(last) + (view == ViewKind::BlobData ? kChunkNodeSize : kBlobEntrySize);
    }
    case ViewKind::None: break;
  }
  return 0;
}

}  // namespace

FileFacts DescribeShownFile(ViewKind view, const std::string& path, const Table& contents) {
  FileFacts facts;
  facts.rows = contents.RowCount();
  for (std::size_t row = 0; row < facts.rows; ++row)
    if (contents.Record(row).flags & kRowBroken) ++facts.brokenRows;
  facts.problem = ShowFailureReason(view, path);
  if (!facts.problem.empty()) return facts;

  Tovi::FileIo file;
  if (!file.Open(path)) return facts;
  facts.opened = true;
  facts.size = file.Size();
  const HeaderRecord record = HeaderRecordOf(view);
  const std::uint32_t headerSize = record.size;
  std::array<std::uint8_t, kBlockHeaderSize> header{};
  const std::size_t got = file.Read(header.data(), headerSize);
  if (got < headerSize) {
    facts.headerCut = true;
    facts.problem = "the file ends early (" + std::to_string(facts.size) + " bytes; the header needs " +
                    std::to_string(headerSize) + ")";
    return facts;
  }
  if (const std::uint32_t stated = records::GetU32(header.data(), record.structSize); stated != headerSize) {
    facts.problem = "not a database file (uStructSize is " + std::to_string(stated) + ", not " +
                    std::to_string(headerSize) + ")";
    return facts;
  }
  if (const std::uint64_t expected = ExpectedSize(view, header.data()); facts.size < expected)
    facts.problem = "the file ends early (" + std::to_string(facts.size) + " bytes; the header asks for " +
                    std::to_string(expected) + ")";
  return facts;
}

}  // namespace merovin
