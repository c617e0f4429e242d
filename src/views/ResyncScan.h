#pragma once
// Finding the next place where a chunk node can start, behind a damaged node
// of a blob data file: the next position holding a node's size field.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/FileIo.h"
#include "records/Layouts.h"

namespace merovin {

// The value of a chunk node's size field: the node's own size, 77.
constexpr std::uint32_t kChunkNodeSize = records::ChunkNode::kSize;

// The pieces in which the scan reads: the first is small, so that a find just
// behind the start costs little; each next piece is as large as all read
// before it, up to the largest, so that a long scan reads in large pieces.
// Piece boundaries therefore lie at the start + kFirstScanPiece x 2^k, and
// then every kLargestScanPiece.
constexpr std::size_t kFirstScanPiece = 4 * 1024;
constexpr std::size_t kLargestScanPiece = 1024 * 1024;

// The first start i in [0, length - 3) of bytes in memory where four bytes,
// read as an unsigned 32-bit little-endian number, equal value (a size field
// below 256, as 77 of a node or 89 of a block header), at any alignment.
std::optional<std::size_t> FindSizeFieldIn(const unsigned char* data, std::size_t length, std::uint8_t value);

// The first position Q at or after `from` at which four bytes, read as an
// unsigned 32-bit little-endian number, equal 77, at any alignment, with
// Q + 4 at or before the end of the file. None when there is no such
// position. Moves the file position.
std::optional<std::uint64_t> FindNodeSizeField(Tovi::FileIo& file, std::uint64_t from);

}  // namespace merovin
