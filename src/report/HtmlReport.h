#pragma once
// The report as one HTML file that stands alone: its style inline, the
// timeline an inline SVG, no script and no link to anything outside, laid
// out to print on A4 as well as to read on screen.
#include <string>
#include <string_view>

#include "report/Report.h"

namespace merovin::report {

// The timeline picture's width in CSS pixels.
inline constexpr int kPictureWidth = 960;

// With a picture mark, the timeline picture is left out and a paragraph
// holding only the mark stands in its place, for a writer that draws the
// picture itself (the PDF).
std::string HtmlReport(const Report& report, std::string_view pictureMark = {});

}  // namespace merovin::report
