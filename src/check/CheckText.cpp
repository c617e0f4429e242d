/*
 * Turns a check's counts and lost time into the text shown to the user, with SummaryText calling
 * DurationText for its last line.
 */
#include "check/CheckText.h"

#include "records/ValueForms.h"

namespace merovin::check {
namespace {

std::string Grouped(std::uint64_t value) { return FormatGroupedNumber(static_cast<std::int64_t>(value)); }

}  // namespace

std::string DurationText(std::int64_t micros) {
  // Adding 1000 and dropping the first digit keeps leading zeros: 12045678 gives 12, then 45 +
  // 1000 = 1045, cut to "045", so "12.045 s". Digits below a millisecond are cut off, not rounded.
  return std::to_string(micros / 1000000) + "." + std::to_string(micros % 1000000 / 1000 + 1000).substr(1) + " s";
}

std::string SummaryText(const std::string& root, const CheckSummary& s) {
  // Infos are named only when there are some.
  return "Checked " + root + "\n" +                                                               //
         "  files read: " + Grouped(s.files) + " (" + Grouped(s.bytes) + " bytes), blocks: " +  //
         Grouped(s.blocks) + "\n" +                                                               //
         "  findings: " + std::to_string(s.errors) + (s.errors == 1 ? " error, " : " errors, ") +  //
         std::to_string(s.warnings) + (s.warnings == 1 ? " warning" : " warnings") +                //
         (s.infos > 0 ? ", " + std::to_string(s.infos) + (s.infos == 1 ? " info\n" : " infos\n") : "\n") +  //
         "  lost: " + Grouped(s.bytesLost) + " bytes, " + DurationText(s.timeLost) + " of recording\n";
}

}  // namespace merovin::check
