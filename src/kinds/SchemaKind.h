#pragma once
// The schema file (.scm): where its block records, the bytes its checksum
// covers, the checksum trailer and the stored checksum lie, and the one
// verification of that checksum. The schema view and the check both read
// the checksum through here, so they cannot disagree on which bytes it
// covers.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/FileIo.h"
#include "records/Layouts.h"

namespace merovin::kinds {

// The header's own size in this layout; the block records always start here.
constexpr std::uint32_t kSchemaStructSize = records::SchemaHeader::kSize;

struct SchemaLayout {
  // 65 + 101 x BlockCount: behind the block records. The view's "CRC" row
  // shows the trailer and stored checksum it finds here.
  std::uint64_t recordsEnd = 0;
  // uStructSize + 101 x BlockCount: the checksum covers the header, as long
  // as it says it is, and the block records, from the file's start. The
  // trailer it is verified against lies right behind them. The two places
  // agree when uStructSize is 65.
  std::uint64_t covered = 0;

  std::uint64_t TrailerOffset() const { return covered; }
  std::uint64_t StoredOffset() const { return covered + records::ChecksumTrailer::kSize; }
};

// Sums in 64 bits, so that no count or size in the header can wrap them.
SchemaLayout SchemaLayoutOf(const std::uint8_t* header);

// The grid of AllocRowSize rows of AllocColSize slots, walked row by row,
// holds at most BlockCount records, from the end of the header on.
struct SchemaGrid {
  std::uint64_t slots = 0;    // AllocRowSize x AllocColSize
  std::uint64_t claimed = 0;  // BlockCount, at most the slots
  std::uint64_t held = 0;     // of those, the records the file holds in full

  // Calls visit(position, record) for each claimed record in file order; a
  // record the file does not hold in full is not visited and ends the walk.
  template <class Visit>
  void Walk(Tovi::FileIo& file, Visit&& visit) const {
    using records::SchemaBlock;
    std::array<std::uint8_t, SchemaBlock::kSize> record{};
    file.SeekFromBegin(kSchemaStructSize);
    for (std::uint64_t i = 0; i < claimed; ++i) {
      if (file.Read(record.data(), record.size()) != record.size()) break;
      visit(kSchemaStructSize + i * SchemaBlock::kSize, record);
    }
  }
};

// Sums and products in 64 bits, so that no count in the header can wrap them.
SchemaGrid SchemaGridOf(const std::uint8_t* header, std::uint64_t fileSize);

// Why the stored checksum does not verify; the first fault met, in the
// order the verification reads.
enum class ChecksumFault : std::uint8_t {
  None,           // the stored checksum equals the computed one
  NoEngine,       // no checksum engine could be made
  CoveredCut,     // the file ends inside the covered bytes
  TrailerCut,     // the file ends inside the trailer
  TrailerSize,    // the trailer's size field is not 8
  LengthDiffers,  // L is not the computed checksum's length
  StoredCut,      // the file ends inside the stored checksum
  Differs,        // the stored checksum is another
};

struct ChecksumVerdict {
  SchemaLayout layout;
  ChecksumFault fault = ChecksumFault::NoEngine;
  // The trailer's two fields, as read (when it was read in full).
  std::uint32_t trailerSize = 0, storedLength = 0;
  std::vector<std::uint8_t> computed;  // when the covered bytes were read
  std::vector<std::uint8_t> stored;    // when L fits the computed length and the file holds it

  bool Verified() const { return fault == ChecksumFault::None; }
};

// Recomputes the checksum over the covered bytes in pieces and compares it
// with the stored one. Never allocates more than a piece and the computed
// checksum's length, whatever L says. Moves the file position.
ChecksumVerdict VerifySchemaChecksum(Tovi::FileIo& file, const std::uint8_t* header);

}  // namespace merovin::kinds
