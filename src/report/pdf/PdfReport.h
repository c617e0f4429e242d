#pragma once
// The report as PDF, through Qt's own PDF writer: the same content as the
// HTML, laid out on A4 by Qt's rich text, the timeline picture drawn as
// vector paths from the same SVG. Linked only where Qt is at hand; it needs
// no display (Qt's offscreen platform).
#include <string>

#include "report/Report.h"

namespace merovin::report {

// Writes the PDF; false and the reason in error when it cannot be written.
bool WritePdf(const Report& report, const std::string& path, std::string& error);

}  // namespace merovin::report
