#pragma once
// Blob index (.bdx) and blob timeline (.btl) files: the block header, then
// 40-byte entries back to back from nFirstNodeOffset, read while their start
// lies at or before nLastNodeOffset. The two differ only in the fields of the
// entry, so one walk serves both, each with its own layout.
#include <cstdint>
#include <string>

#include "records/Layouts.h"
#include "views/ViewTarget.h"

namespace merovin {

constexpr std::uint32_t kBlobEntrySize = records::BlobIndexEntry::kSize;

const ContentsLayout& BlobIndexLayout();
const ContentsLayout& BlobTimelineLayout();

void ShowBlobIndex(const std::string& path, ViewTarget& out);
void ShowBlobTimeline(const std::string& path, ViewTarget& out);

}  // namespace merovin
