#pragma once
// The report as one HTML file that stands alone: its style inline, the
// timeline an inline SVG, no script and no link to anything outside, laid
// out to print on A4 as well as to read on screen.
#include <string>

#include "report/Report.h"

namespace merovin::report {

std::string HtmlReport(const Report& report);

}  // namespace merovin::report
