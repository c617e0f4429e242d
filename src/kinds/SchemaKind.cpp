/*
 * Computes from a schema file's header where its records and checksum lie, and verifies that
 * checksum. SchemaLayoutOf and SchemaGridOf only do arithmetic on header fields, so the caller
 * must pass a header that was read in full. VerifySchemaChecksum takes its range from
 * SchemaLayoutOf, then reads the file once from front to back: covered bytes, trailer, stored
 * checksum. The first step that fails decides the fault.
 */
#include "kinds/SchemaKind.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/Crypto.h"
#include "records/Access.h"

namespace merovin::kinds {
namespace {

using records::ChecksumTrailer;
using records::SchemaBlock;
using records::SchemaHeader;

// Piece size for feeding the checksum; any size gives the same result.
constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

SchemaLayout SchemaLayoutOf(const std::uint8_t* header) {
  // The 64-bit operand comes first so that the product is computed in 64 bits. BlockCount 3 gives
  // 303 bytes: recordsEnd is 368, and covered is 368 for a StructSize of 65 but 373 for one of 70.
  const std::uint64_t blockBytes =
      std::uint64_t{SchemaBlock::kSize} * records::GetU32(header, SchemaHeader::BlockCount);
  SchemaLayout layout;
  layout.recordsEnd = kSchemaStructSize + blockBytes;
  layout.covered = records::GetU32(header, SchemaHeader::StructSize) + blockBytes;
  return layout;
}

SchemaGrid SchemaGridOf(const std::uint8_t* header, std::uint64_t fileSize) {
  SchemaGrid grid;
  grid.slots = std::uint64_t{records::GetU32(header, SchemaHeader::AllocRowSize)} *
               records::GetU32(header, SchemaHeader::AllocColSize);
  // With 10 rows of 4 slots and BlockCount 50, claimed is 40; a file of 1075 bytes has room for
  // (1075 - 65) / 101 = 10 records, so held is 10.
  grid.claimed = std::min<std::uint64_t>(grid.slots, records::GetU32(header, SchemaHeader::BlockCount));
  // The comparison keeps the unsigned subtraction from wrapping when the file is shorter than the
  // header.
  const std::uint64_t inFile = fileSize > kSchemaStructSize ? (fileSize - kSchemaStructSize) / SchemaBlock::kSize : 0;
  grid.held = std::min(grid.claimed, inFile);
  return grid;
}

ChecksumVerdict VerifySchemaChecksum(Tovi::FileIo& file, const std::uint8_t* header) {
  ChecksumVerdict verdict;
  verdict.layout = SchemaLayoutOf(header);
  std::unique_ptr<Tovi::Crypto, void (*)(Tovi::Crypto*)> engine(Tovi::CreateCrypto(1), Tovi::DestroyCrypto);
  // The verdict starts out as NoEngine, so it can be returned as it is.
  if (!engine) return verdict;
  auto fault = [&](ChecksumFault why) {
    verdict.fault = why;
    return verdict;
  };

  const std::uint64_t covered = verdict.layout.covered;
  file.SeekToBegin();
  // A small covered range gets a buffer of just its size, and a large claimed one never more than
  // kPiece.
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(covered, kPiece)));
  // Each Update returns the checksum of everything fed so far, so the last result counts; this
  // empty call supplies it when covered is 0.
  std::vector<std::uint8_t> computed = engine->Update(nullptr, 0);
  for (std::uint64_t fed = 0; fed < covered;) {
    // The last piece is usually shorter: 100000 covered bytes are read as 65536 and then 34464.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(covered - fed, piece.size()));
    if (file.Read(piece.data(), want) != want) return fault(ChecksumFault::CoveredCut);
    computed = engine->Update(piece.data(), want);
    fed += want;
  }
  // Set only after the loop, so a file cut inside the covered bytes leaves computed empty instead
  // of holding a partial checksum.
  verdict.computed = std::move(computed);

  // The trailer lies right behind the covered bytes, where the reads stopped.
  std::array<std::uint8_t, ChecksumTrailer::kSize> trailer{};
  if (file.Read(trailer.data(), trailer.size()) != trailer.size()) return fault(ChecksumFault::TrailerCut);
  // Both fields are stored before they are tested, so a caller can show the values that were
  // refused.
  verdict.trailerSize = records::GetU32(trailer.data(), ChecksumTrailer::TrailerSize);
  verdict.storedLength = records::GetU32(trailer.data(), ChecksumTrailer::Length);
  if (verdict.trailerSize != ChecksumTrailer::kSize) return fault(ChecksumFault::TrailerSize);
  // The stored checksum must be as long as the computed one; a longer L is
  // never allocated.
  if (verdict.storedLength != verdict.computed.size()) return fault(ChecksumFault::LengthDiffers);
  std::vector<std::uint8_t> stored(verdict.computed.size());
  if (file.Read(stored.data(), stored.size()) != stored.size()) return fault(ChecksumFault::StoredCut);
  // Kept before the comparison, so that on a mismatch the verdict holds both checksums.
  verdict.stored = std::move(stored);
  return fault(verdict.stored == verdict.computed ? ChecksumFault::None : ChecksumFault::Differs);
}

}  // namespace merovin::kinds
