// The schema file: its size, its trailer and checksum, the grid and the
// block ids of its records.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/Crypto.h"
#include "base/FileIo.h"
#include "check/Reporter.h"
#include "records/Access.h"
#include "views/ValueForms.h"

namespace merovin::check {
namespace {

using records::ChecksumTrailer;
using records::SchemaBlock;
using records::SchemaHeader;

std::string Grouped(std::uint64_t v) { return FormatGroupedNumber(static_cast<std::int64_t>(v)); }

// The CRC-32 of the file's first `covered` bytes, read in pieces; none when
// the file does not hold them.
std::optional<std::vector<std::uint8_t>> ComputeChecksum(Tovi::FileIo& file, std::uint64_t covered) {
  std::unique_ptr<Tovi::Crypto, void (*)(Tovi::Crypto*)> engine(Tovi::CreateCrypto(1), Tovi::DestroyCrypto);
  if (!engine || !file.SeekToBegin()) return std::nullopt;
  std::vector<std::uint8_t> piece(64 * 1024);
  std::vector<std::uint8_t> crc = engine->Update(nullptr, 0);
  for (std::uint64_t fed = 0; fed < covered;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(covered - fed, piece.size()));
    if (file.Read(piece.data(), want) != want) return std::nullopt;
    crc = engine->Update(piece.data(), want);
    fed += want;
  }
  return crc;
}

void CheckChecksum(Reporter& r, Tovi::FileIo& file, const std::string& path, std::uint64_t trailerOffset) {
  std::array<std::uint8_t, ChecksumTrailer::kSize> trailer{};
  if (!file.SeekFromBegin(static_cast<std::int64_t>(trailerOffset)) ||
      file.Read(trailer.data(), trailer.size()) != trailer.size())
    return;  // the size check reports the short file
  const std::uint32_t trailerSize = records::GetU32(trailer.data(), ChecksumTrailer::TrailerSize);
  if (trailerSize != ChecksumTrailer::kSize) {
    r.Report("schema.trailer-size", path, trailerOffset, std::nullopt,
             "trailer size field: expected 8, found " + std::to_string(trailerSize));
    return;
  }
  const std::uint32_t length = records::GetU32(trailer.data(), ChecksumTrailer::Length);
  const std::uint64_t storedAt = trailerOffset + ChecksumTrailer::kSize;
  std::optional<std::vector<std::uint8_t>> computed = ComputeChecksum(file, trailerOffset);
  if (!computed) return;
  if (length != computed->size()) {
    r.Report("schema.checksum", path, trailerOffset + ChecksumTrailer::Length.offset, std::nullopt,
             "stored checksum length L: expected " + std::to_string(computed->size()) + " (CRC-32), found " +
                 std::to_string(length));
    return;
  }
  std::vector<std::uint8_t> stored(computed->size());
  if (!file.SeekFromBegin(static_cast<std::int64_t>(storedAt)) ||
      file.Read(stored.data(), stored.size()) != stored.size())
    return;  // cut short: the size check reports it
  const auto differ = std::mismatch(stored.begin(), stored.end(), computed->begin());
  if (differ.first == stored.end()) return;
  r.Report("schema.checksum", path, storedAt + static_cast<std::uint64_t>(differ.first - stored.begin()),
           std::nullopt,
           "CRC-32 over the header and block records: expected " +
               FormatHexBytes(computed->data(), computed->size()) + ", stored " +
               FormatHexBytes(stored.data(), stored.size()));
}

void CheckSize(Reporter& r, Tovi::FileIo& file, const std::string& path, std::uint64_t size,
               std::uint64_t trailerOffset) {
  std::uint64_t expected = trailerOffset + ChecksumTrailer::kSize;
  std::array<std::uint8_t, ChecksumTrailer::kSize> trailer{};
  const bool hasTrailer = file.SeekFromBegin(static_cast<std::int64_t>(trailerOffset)) &&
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
  const std::uint32_t count = schema.HeaderU32(SchemaHeader::BlockCount);
  const std::uint64_t grid =
      std::uint64_t{schema.HeaderU32(SchemaHeader::AllocColSize)} * schema.HeaderU32(SchemaHeader::AllocRowSize);
  if (count > grid)
    r.Report("schema.block-count", path, SchemaHeader::BlockCount.offset, std::nullopt,
             "BlockCount: expected at most " + Grouped(grid) + " (AllocColSize x AllocRowSize), found " +
                 Grouped(count));
  const std::uint64_t trailerOffset = SchemaHeader::kSize + std::uint64_t{SchemaBlock::kSize} * count;
  CheckSize(r, file, path, file.Size(), trailerOffset);
  CheckChecksum(r, file, path, trailerOffset);
  CheckDuplicateIds(r, path);
}

}  // namespace merovin::check
