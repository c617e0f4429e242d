#pragma once
// The blob index file (.bdx): the block header, then one 40-byte
// BlobIndexEntry per indexed run of chunks.
#include <string>

#include "views/ViewTarget.h"

namespace merovin {

const ContentsLayout& BlobIndexLayout();

void ShowBlobIndex(const std::string& path, ViewTarget& out);

}  // namespace merovin
