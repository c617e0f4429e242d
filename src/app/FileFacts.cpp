/*
 * Turns what a view reported of its reading into the facts about one file. DescribeShownFile runs
 * its tests from the most basic to the most detailed and returns at the first that fails, because
 * each later test reads header bytes that the earlier ones have checked. The helpers choose, by
 * view, the size field to compare and the file size that the header implies.
 */
#include "app/FileFacts.h"

#include "app/ShowOutcome.h"
#include "kinds/SchemaKind.h"
#include "records/Access.h"
#include "records/Layouts.h"
#include "records/ValueForms.h"
#include "views/BlobEntryViews.h"
#include "views/BlockHeader.h"
#include "views/LastWriteBlockView.h"
#include "views/ResyncScan.h"
#include "views/SchemaView.h"

namespace merovin {
namespace {

// The header's uStructSize field, which must hold the header's size.
records::Field StructSizeField(ViewKind view) {
  switch (view) {
    case ViewKind::Schema: return records::SchemaHeader::StructSize;
    case ViewKind::LastWriteBlock: return records::LastWriteBlockHeader::StructSize;
    default: return records::BlockHeader::StructSize;
  }
}

// The bytes that the header says the file holds; a file shorter than that
// ends early.
std::uint64_t ExpectedSize(ViewKind view, const std::uint8_t* header) {
  switch (view) {
    case ViewKind::Schema:
      return kinds::SchemaLayoutOf(header).recordsEnd + kSchemaTrailerSize;
    case ViewKind::LastWriteBlock:
      // The entry size is widened to 64 bits first, so a large stream count cannot wrap the
      // product.
      return kLastWriteBlockHeaderSize +
             std::uint64_t{kLastWriteBlockEntrySize} * records::GetU32(header, records::LastWriteBlockHeader::StreamCount);
    case ViewKind::BlobIndex:
    case ViewKind::BlobTimeline:
    case ViewKind::BlobData: {
      const std::int32_t last = records::GetS32(header, records::BlockHeader::LastNodeOffset);
      // With a negative offset only the header is expected. Otherwise the offset is where the last
      // node starts, so that node's own size is added; in a data block the payload behind the node
      // is not counted.
      if (last < 0) return kBlockHeaderSize;
      return static_cast<std::uint64_t>(last) + (view == ViewKind::BlobData ? kChunkNodeSize : kBlobEntrySize);
    }
    case ViewKind::None: break;
  }
  return 0;
}

}  // namespace

std::string ReusedText(const std::vector<Tovi::ByteRange>& reused) {
  if (reused.empty()) return {};
  // A few ranges by name, the rest counted.
  constexpr std::size_t kNamed = 4;
  std::string text = "reused by another file: bytes ";
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < reused.size(); ++i) {
    // Every range counts towards the sum, named or not: of six ranges four are named, followed by
    // "and 2 more ranges".
    bytes += reused[i].end - reused[i].start;
    if (i < kNamed) {
      text += (i > 0 ? ", " : "") + FormatGroupedNumber(static_cast<std::int64_t>(reused[i].start)) + "-" +
              FormatGroupedNumber(static_cast<std::int64_t>(reused[i].end - 1));
    }
  }
  if (reused.size() > kNamed) text += " and " + std::to_string(reused.size() - kNamed) + " more ranges";
  return text + " (" + FormatGroupedNumber(static_cast<std::int64_t>(bytes)) +
         " bytes) are not this file's and are not shown";
}

FileFacts DescribeShownFile(ViewKind view, const ReadOutcome& outcome, const Table& contents) {
  FileFacts facts;
  // Rows and broken rows are counted before the first return, so they are reported for a file with
  // a problem too.
  facts.rows = contents.RowCount();
  for (std::size_t row = 0; row < facts.rows; ++row)
    if (contents.Record(row).flags & kRowBroken) ++facts.brokenRows;
  facts.problem = ShowFailureReason(view, outcome);
  if (!facts.problem.empty()) return facts;
  facts.deleted = outcome.deleted;
  facts.reused = outcome.reused;

  facts.opened = true;
  facts.size = outcome.fileSize;
  const std::uint32_t headerSize = outcome.headerSize;
  const std::uint8_t* header = outcome.header.data();
  // A cut header still counts as an opened file, but its fields are not read, since some may lie
  // past the end.
  if (outcome.HeaderCut()) {
    facts.headerCut = true;
    facts.problem = "the file ends early (" + std::to_string(facts.size) + " bytes; the header needs " +
                    std::to_string(headerSize) + ")";
    return facts;
  }
  if (const std::uint32_t stated = records::GetU32(header, StructSizeField(view)); stated != headerSize) {
    facts.problem = "not a database file (uStructSize is " + std::to_string(stated) + ", not " +
                    std::to_string(headerSize) + ")";
    return facts;
  }
  // Only a shorter file is a problem; extra bytes at the end pass.
  if (const std::uint64_t expected = ExpectedSize(view, header); facts.size < expected)
    facts.problem = "the file ends early (" + std::to_string(facts.size) + " bytes; the header asks for " +
                    std::to_string(expected) + ")";
  return facts;
}

}  // namespace merovin
