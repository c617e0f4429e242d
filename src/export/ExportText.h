#pragma once
// The summary of an export as the command line prints it and the desktop
// app shows it.
#include <string>

#include "export/Export.h"

namespace merovin::footage {

// "exported: ...", "skipped: ...", "lost: ...", "problems: ...",
// "written: OUTDIR ...", each line ending in "\n".
std::string SummaryText(const ExportSummary& summary, const std::string& outDir);

}  // namespace merovin::footage
