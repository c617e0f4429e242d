#pragma once
// The last-write-block file (.lbk): a 24-byte header and one 45-byte entry
// per stream.
#include <cstdint>
#include <string>

#include "records/Layouts.h"
#include "views/ViewTarget.h"

namespace merovin {

constexpr std::uint32_t kLastWriteBlockHeaderSize = records::LastWriteBlockHeader::kSize;
constexpr std::uint32_t kLastWriteBlockEntrySize = records::LastWriteBlockEntry::kSize;

const ContentsLayout& LastWriteBlockLayout();

void ShowLastWriteBlockFile(const std::string& path, ViewTarget& out);

}  // namespace merovin
