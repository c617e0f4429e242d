// The schema file: its size, its trailer and checksum, the grid and the
// block ids of its records.
#include <algorithm>
#include <array>
#include <vector>

#include "base/FileIo.h"
#include "check/Reporter.h"
#include "kinds/SchemaKind.h"
#include "records/Access.h"
#include "records/ValueForms.h"

namespace merovin::check {
namespace {

using records::ChecksumTrailer;
using records::SchemaHeader;

std::string Grouped(std::uint64_t v) { return FormatGroupedNumber(static_cast<std::int64_t>(v)); }

// The header states its own size; every reader takes the block records from
// offset 65, while the checksum covers the header as long as it says it is.
void CheckStructSize(Reporter& r, const std::string& path, const db::SchemaFile& schema) {
  const std::uint32_t structSize = schema.HeaderU32(SchemaHeader::StructSize);
  // A file too short to hold the field reads 0 there: the size check says so.
  if (structSize == kinds::kSchemaStructSize || schema.size < SchemaHeader::StructSize.End()) return;
  r.Report("schema.struct-size", path, SchemaHeader::StructSize.offset, std::nullopt,
           "uStructSize: expected " + std::to_string(kinds::kSchemaStructSize) + ", found " +
               std::to_string(structSize) + "; the checksum covers the header as that long");
}

void CheckChecksum(Reporter& r, Tovi::FileIo& file, const std::string& path, const db::SchemaFile& schema) {
  const kinds::ChecksumVerdict v = kinds::VerifySchemaChecksum(file, schema.header.data());
  switch (v.fault) {
    case kinds::ChecksumFault::None:
    case kinds::ChecksumFault::NoEngine:
    case kinds::ChecksumFault::CoveredCut:
    case kinds::ChecksumFault::TrailerCut:
    case kinds::ChecksumFault::StoredCut:
      return;  // verified, or cut short: the size check reports the short file
    case kinds::ChecksumFault::TrailerSize:
      r.Report("schema.trailer-size", path, v.layout.TrailerOffset(), std::nullopt,
               "trailer size field: expected 8, found " + std::to_string(v.trailerSize));
      return;
    case kinds::ChecksumFault::LengthDiffers:
      r.Report("schema.checksum", path, v.layout.TrailerOffset() + ChecksumTrailer::Length.offset, std::nullopt,
               "stored checksum length L: expected " + std::to_string(v.computed.size()) + " (CRC-32), found " +
                   std::to_string(v.storedLength));
      return;
    case kinds::ChecksumFault::Differs: {
      const auto differ = std::mismatch(v.stored.begin(), v.stored.end(), v.computed.begin());
      r.Report("schema.checksum", path,
               v.layout.StoredOffset() + static_cast<std::uint64_t>(differ.first - v.stored.begin()), std::nullopt,
               "CRC-32 over the header and block records: expected " +
                   FormatHexBytes(v.computed.data(), v.computed.size()) + ", stored " +
                   FormatHexBytes(v.stored.data(), v.stored.size()));
      return;
    }
  }
}

// The file ends behind the stored checksum, which lies where the
// verification looks for it.
void CheckSize(Reporter& r, Tovi::FileIo& file, const std::string& path, std::uint64_t size,
               const kinds::SchemaLayout& layout) {
  std::uint64_t expected = layout.StoredOffset();
  std::array<std::uint8_t, ChecksumTrailer::kSize> trailer{};
  const bool hasTrailer = file.SeekFromBegin(static_cast<std::int64_t>(layout.TrailerOffset())) &&
                          file.Read(trailer.data(), trailer.size()) == trailer.size();
  if (hasTrailer) expected += records::GetU32(trailer.data(), ChecksumTrailer::Length);
  if (size == expected) return;
  r.Report("schema.file-size", path, std::min(size, expected), std::nullopt,
           std::string(size < expected ? "file cut short" : "file too long") + ": header" +
               (hasTrailer ? " and trailer say " : " says at least ") + Grouped(expected) + " bytes, found " +
               Grouped(size));
}

void CheckDuplicateIds(Reporter& r, const std::string& path) {
  const auto& blocks = r.Database().Blocks();
  std::vector<std::pair<std::uint32_t, std::uint64_t>> ids;  // id, record offset
  ids.reserve(blocks.size());
  for (const db::SchemaEntry& e : blocks) ids.emplace_back(e.id, e.offset);
  std::sort(ids.begin(), ids.end());
  for (std::size_t i = 1; i < ids.size(); ++i)
    if (ids[i].first == ids[i - 1].first) {
      std::size_t first = i - 1;
      while (first > 0 && ids[first - 1].first == ids[i].first) --first;
      r.Report("schema.duplicate-block", path, ids[i].second, ids[i].first,
               "block id " + BlockText(ids[i].first) + ": expected once, also in the record at " +
                   Grouped(ids[first].second));
    }
}

}  // namespace

void CheckSchemaFile(Reporter& r) {
  const std::string& path = r.Database().Where().schemaFile;
  const db::SchemaFile& schema = r.Database().Schema();
  Tovi::FileIo file;
  if (!file.Open(path)) return;  // the database opened it a moment ago; it went
  r.Read(file.Size());
  CheckStructSize(r, path, schema);
  const std::uint32_t count = schema.HeaderU32(SchemaHeader::BlockCount);
  const std::uint64_t grid = kinds::SchemaGridOf(schema.header.data(), file.Size()).slots;
  if (count > grid)
    r.Report("schema.block-count", path, SchemaHeader::BlockCount.offset, std::nullopt,
             "BlockCount: expected at most " + Grouped(grid) + " (AllocColSize x AllocRowSize), found " +
                 Grouped(count));
  CheckSize(r, file, path, file.Size(), kinds::SchemaLayoutOf(schema.header.data()));
  CheckChecksum(r, file, path, schema);
  CheckDuplicateIds(r, path);
}

}  // namespace merovin::check
