#pragma once
// The walk shared by blob index (.bdx) and blob timeline (.btl) files: the
// block header, then 40-byte entries back to back from nFirstNodeOffset,
// read while their start lies at or before nLastNodeOffset. The two files
// differ only in the fields of the entry, i.e. in their layout.
#include <cstdint>
#include <string>

#include "views/ViewTarget.h"

namespace merovin {

constexpr std::uint32_t kBlobEntrySize = 40;

void ShowBlobEntries(const std::string& path, ViewTarget& out, const ContentsLayout& layout);

}  // namespace merovin
