/*
 * Puts the outcome of an export into the few lines shown to the user: counts, damage, time lost,
 * warnings and where the files are. A failed write changes the first and last lines, and the names
 * in summary.files then decide whether the text may point to the report and the checksum file.
 */
#include "export/ExportText.h"

#include <algorithm>
#include <sstream>

#include "records/ValueForms.h"

namespace merovin::footage {
namespace {

// Cuts to milliseconds without rounding: 1050999 gives 1 and, from 2000000 - 949001 = 1050999, the
// digits "050", so "1.050 s". The report prints the same value with all six decimals.
std::string Seconds(std::int64_t micros) {
  const std::string fraction = std::to_string(1000000 + micros % 1000000).substr(1, 3);
  return std::to_string(micros / 1000000) + "." + fraction + " s";
}

std::string Grouped(std::uint64_t value) { return FormatGroupedNumber(static_cast<std::int64_t>(value)); }

}  // namespace

std::string SummaryText(const ExportSummary& summary, const std::string& outDir) {
  const bool failed = summary.status == ExportStatus::WriteFailed;
  // After a failure the report or the checksums may not exist, so the text names them as present
  // only if they are listed.
  const auto named = [&](const char* name) {
    return std::find(summary.files.begin(), summary.files.end(), name) != summary.files.end();
  };
  std::ostringstream out;
  if (failed)
    out << "FAILED:   " << summary.message << "\n"
        << "stopped:  after " << summary.chunksExported << " chunks, " << Grouped(summary.bytesExported)
        << " payload bytes";
  else
    out << "exported: " << summary.chunksExported << " chunks, " << Grouped(summary.bytesExported) << " payload bytes";
  if (summary.chunksBeforeRange > 0)
    out << " (" << summary.chunksBeforeRange << " chunks before the range, from its key frame)";
  out << "\n"
      << "skipped:  " << summary.chunksSkipped << " chunks, " << summary.damagedRanges << " damaged ranges ("
      << Grouped(summary.damagedBytes) << " bytes)\n"
      << "lost:     " << Seconds(summary.timeLost) << " of recording\n"
      << "problems: " << summary.problems
      << (!failed || named(kReportName) ? std::string(" (see ") + kReportName + ")" : std::string(" (no ") + kReportName + " was written)")
      << "\n";
  for (const std::string& notice : summary.notices) out << "warning:  " << notice << "\n";
  if (!failed) {
    out << "written:  " << outDir << " (" << summary.files.size() << " files, checked by " << kSumsName << ")\n";
  } else {
    // The checksum file does not list itself, so it is left out of the count: five files with
    // SHA256SUMS among them read as 4 written whole.
    const bool sums = named(kSumsName);
    out << "written:  " << outDir << " is incomplete: " << summary.files.size() - (sums ? 1 : 0)
        << " files written whole, "
        << (sums ? std::string("checked by ") + kSumsName : std::string("none checked: ") + kSumsName + " was not written")
        << "\n";
  }
  return out.str();
}

}  // namespace merovin::footage
