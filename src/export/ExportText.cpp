#include "export/ExportText.h"

#include <sstream>

#include "records/ValueForms.h"

namespace merovin::footage {
namespace {

std::string Seconds(std::int64_t micros) {
  const std::string fraction = std::to_string(1000000 + micros % 1000000).substr(1, 3);
  return std::to_string(micros / 1000000) + "." + fraction + " s";
}

std::string Grouped(std::uint64_t value) { return FormatGroupedNumber(static_cast<std::int64_t>(value)); }

}  // namespace

std::string SummaryText(const ExportSummary& summary, const std::string& outDir) {
  std::ostringstream out;
  out << "exported: " << summary.chunksExported << " chunks, " << Grouped(summary.bytesExported)
      << " payload bytes\n"
      << "skipped:  " << summary.chunksSkipped << " chunks, " << summary.damagedRanges << " damaged ranges ("
      << Grouped(summary.damagedBytes) << " bytes)\n"
      << "lost:     " << Seconds(summary.timeLost) << " of recording\n"
      << "problems: " << summary.problems << " (see " << kReportName << ")\n"
      << "written:  " << outDir << " (" << summary.files.size() << " files, checked by " << kSumsName << ")\n";
  return out.str();
}

}  // namespace merovin::footage
