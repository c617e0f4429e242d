#pragma once
// Blob index (.bdx) and blob timeline (.btl) files: the block header, then
// 40-byte entries walked by the entry walk (views/EntryWalk.h). The two
// differ only in the fields of the entry, so one walk serves both, each with
// its own layout.
#include <cstdint>
#include <string>

#include "views/EntryWalk.h"
#include "views/ViewTarget.h"

namespace merovin {

const ContentsLayout& BlobIndexLayout();
const ContentsLayout& BlobTimelineLayout();

void ShowBlobIndex(const std::string& path, ViewTarget& out);
void ShowBlobTimeline(const std::string& path, ViewTarget& out);

}  // namespace merovin
