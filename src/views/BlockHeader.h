#pragma once
// The 89-byte header at the start of every block file (.bdx, .bdt, .btl):
// names the block, links it into its chain and bounds the records behind it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/FileIo.h"
#include "views/Bytes.h"
#include "views/ViewTarget.h"

namespace merovin {

constexpr std::uint32_t kBlockHeaderSize = 89;

// Field offsets used outside the header's row table.
namespace blockheader {
constexpr std::uint32_t kBlockId = 29;
constexpr std::uint32_t kBlockType = 33;
constexpr std::uint32_t kPrevBlockId = 37;
constexpr std::uint32_t kNextBlockId = 41;
constexpr std::uint32_t kFirstNodeOffset = 45;
constexpr std::uint32_t kLastNodeOffset = 49;
}  // namespace blockheader

struct BlockHeader {
  std::array<std::uint8_t, kBlockHeaderSize> bytes{};

  std::uint32_t BlockId() const { return LoadU32(bytes.data() + blockheader::kBlockId); }
  std::uint32_t PrevBlockId() const { return LoadU32(bytes.data() + blockheader::kPrevBlockId); }
  std::uint32_t NextBlockId() const { return LoadU32(bytes.data() + blockheader::kNextBlockId); }
  std::int32_t FirstNodeOffset() const { return LoadS32(bytes.data() + blockheader::kFirstNodeOffset); }
  std::int32_t LastNodeOffset() const { return LoadS32(bytes.data() + blockheader::kLastNodeOffset); }
};

// Reads the header from the start of an open file. Bytes a short file does
// not hold read as 0, except the three block ids, which read as NoBlockId so
// that a cut header never names a block. Leaves the position at 89, or at the
// end of a shorter file.
BlockHeader ReadBlockHeader(Tovi::FileIo& file);

// The header list's rows, in order, each a field of the 89-byte header.
std::span<const HeaderField> BlockHeaderFields();

// Appends the header's sixteen "Item" / "Contents" rows to the header list.
void ShowBlockHeader(Table& header, const BlockHeader& record);

// The start every block view shares: the header list's columns and the
// layout's columns (present whatever follows), then, when the file opens, the
// header and its rows. None when the file cannot be opened.
std::optional<BlockHeader> OpenBlockFile(const std::string& path, Tovi::FileIo& file, ViewTarget& out,
                                         const ContentsLayout& layout);

// The two columns every block view's contents list opens with.
constexpr ColumnSpec kNumberColumn{"No.", 100, CellSource::RowNumber};
constexpr ColumnSpec kOffsetColumn{"Offset", 100, CellSource::RowOffset};

// A file position as the record walks compare it with nLastNodeOffset: its
// low 32 bits, taken as a signed number.
inline std::int32_t WalkPosition(std::uint64_t position) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(position));
}

}  // namespace merovin
