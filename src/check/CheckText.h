#pragma once
// The words of a check's result that the command line and the desktop app
// both print: the recording time lost and the summary lines.
#include <cstdint>
#include <string>

#include "check/Checker.h"

namespace merovin::check {

// Microseconds as seconds with three decimals: "12.345 s".
std::string DurationText(std::int64_t micros);

// "Checked ROOT" and the lines of files read, findings and what was lost,
// each ending in "\n".
std::string SummaryText(const std::string& root, const CheckSummary& summary);

}  // namespace merovin::check
