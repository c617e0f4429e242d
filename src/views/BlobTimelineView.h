#pragma once
// The blob timeline file (.btl): the block header, then one 40-byte
// BlobTimelineEntry per recorded span.
#include <string>

#include "views/ViewTarget.h"

namespace merovin {

const ContentsLayout& BlobTimelineLayout();

void ShowBlobTimeline(const std::string& path, ViewTarget& out);

}  // namespace merovin
