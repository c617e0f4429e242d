#pragma once
// The last-write-block file (.lbk): a 24-byte header and one 45-byte entry
// per stream.
#include <cstdint>
#include <string>

#include "views/ViewTarget.h"

namespace merovin {

constexpr std::uint32_t kLastWriteBlockHeaderSize = 24;
constexpr std::uint32_t kLastWriteBlockEntrySize = 45;

namespace lastwrite {
constexpr std::uint32_t kStreamCount = 16;  // in the header
constexpr std::uint32_t kLastBlockId = 21;  // in an entry
}  // namespace lastwrite

const ContentsLayout& LastWriteBlockLayout();
// The header list's rows, in order, each a field of the 24-byte header.
std::span<const HeaderField> LastWriteBlockHeaderFields();

void ShowLastWriteBlockFile(const std::string& path, ViewTarget& out);

}  // namespace merovin
