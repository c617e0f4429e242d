#pragma once
// The 89-byte header at the start of every block file (.bdx, .bdt, .btl):
// names the block, links it into its chain and bounds the records behind it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/FileIo.h"
#include "records/Access.h"
#include "records/Layouts.h"
#include "base/Bytes.h"
#include "views/ViewTarget.h"

namespace merovin {

constexpr std::uint32_t kBlockHeaderSize = records::BlockHeader::kSize;

struct BlockHeader {
  std::array<std::uint8_t, kBlockHeaderSize> bytes{};

  using Fields = records::BlockHeader;
  std::uint32_t U32(const records::Field& f) const { return records::GetU32(bytes.data(), f); }
  std::int64_t S64(const records::Field& f) const { return records::GetS64(bytes.data(), f); }

  std::uint32_t BlockId() const { return U32(Fields::BlockId); }
  std::uint32_t BlockType() const { return U32(Fields::BlockType); }
  std::uint32_t PrevBlockId() const { return U32(Fields::PrevBlockId); }
  std::uint32_t NextBlockId() const { return U32(Fields::NextBlockId); }
  std::int32_t FirstNodeOffset() const { return records::GetS32(bytes.data(), Fields::FirstNodeOffset); }
  std::int32_t LastNodeOffset() const { return records::GetS32(bytes.data(), Fields::LastNodeOffset); }
  std::int64_t StartTime() const { return S64(Fields::StartTime); }
  std::int64_t EndTime() const { return S64(Fields::EndTime); }
  records::StreamKey Stream() const { return records::GetStream(bytes.data(), Fields::StreamId); }
};

// Reads the header from the start of an open file. Bytes a short file does
// not hold read as 0, except the three block ids, which read as NoBlockId so
// that a cut header never names a block. Leaves the position at 89, or at the
// end of a shorter file.
BlockHeader ReadBlockHeader(Tovi::FileIo& file);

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
