#pragma once
// The timeline picture as SVG, laid out and coloured as the desktop's
// timeline window paints it (timeline/Picture.h): axis on top, one lane per
// stream with its blocks, events, damaged time and overlaps, the legend
// below. Lane texts are escaped: they are outside input.
#include <string>
#include <vector>

#include "timeline/Lanes.h"

namespace merovin::report {

// The picture across `width` pixels, its whole time fitted in, in a font of
// kSvgFontSize pixels.
std::string TimelineSvg(const std::vector<timeline::Lane>& lanes, int width);

inline constexpr int kSvgFontSize = 12;

}  // namespace merovin::report
