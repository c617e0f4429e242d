/*
 * Registers the report subcommand and turns its parsed options into one call of
 * report::MakeReport. The run reads the clock, completes a copy of the request with what the
 * command line alone does not set, and maps the outcome to a message and an exit status. PDF
 * support is decided at build time: with MEROVIN_PDF a writer function is put into the request,
 * without it a PDF name is refused before any work is done. The closing line goes to out only when
 * the report was written.
 */
#include "cli/ReportCommand.h"

#include <CLI/CLI.hpp>

#include "cli/Cli.h"
#include "cli/Jobs.h"
#include "report/MakeReport.h"
#include "report/Report.h"
#ifdef MEROVIN_PDF
#include "report/pdf/PdfReport.h"
#endif

namespace merovin {
namespace {

constexpr const char* kProgram = "merovin-cli report";
constexpr int kExitReportClean = 0;
constexpr int kExitReportFound = 1;  // errors found, an export that does not verify, or the file not written

}  // namespace

// Most options are bound straight to fields of options.request, so that object must live until
// parsing is over, and RunReport only has to add the rest.
CLI::App* AddReportCommand(CLI::App& app, ReportOptions& options) {
  CLI::App* cmd = app.add_subcommand(
      "report", "Write one document of the database at PATH to hand on: case, sources and their SHA-256, blocks, "
                "check findings, timeline, and an export's hashes");
  cmd->add_option("PATH", options.request.path, "Any path inside the database (as for check)")->required();
  cmd->add_option("OUT", options.request.out, "The report to write: OUT.html, or OUT.pdf where merovin-cli was built with Qt")->required();
  cmd->add_option("--case", options.request.caseText, "The case's name or number")->type_name("TEXT");
  cmd->add_option("--examiner", options.request.examiner, "Who made the report")->type_name("TEXT");
  cmd->add_option("--notes", options.request.notesFile, "A text file whose words go into the report as notes")
      ->type_name("FILE");
  cmd->add_option("--export", options.request.exportDir,
                  "An export's folder: its manifest's chunks, its files, the SHA-256 of its SHA256SUMS and whether "
                  "every file still matches it")
      ->type_name("DIR");
  cmd->add_flag("--force", options.request.force, "Write over an existing OUT");
  AddJobsOption(*cmd, options.request.jobs);
  AddClockOptions(*cmd, options.clock);
  cmd->footer(
      "The HTML is one file: its style, the timeline picture (SVG) and everything else inside it, no script and no "
      "link out; it prints on A4. Nothing is written into the database: an OUT inside its root is refused.\n"
      "\nExit status: 0 the report was written and the check found no error; 1 it was written but the check found "
      "errors or the export does not verify, or it could not be written (the file and the system's reason are "
      "given); 2 bad usage (an OUT that exists without --force, inside the database, not .html or .pdf; a bad "
      "--clock-offset; an unreadable --notes); 3 no database at PATH.");
  return cmd;
}

int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<EvidenceClock> clock = ReadClock(options.clock, kProgram, err);
  if (!clock) return kExitBadUsage;
  // A copy, since options is const and the fields below are still to be set.
  report::ReportRequest request = options.request;
#ifdef MEROVIN_PDF
  // The writer is passed in as a function, so this file refers to the PDF code only in builds that
  // have it.
  request.writePdf = report::WritePdf;
#else
  if (report::IsPdfName(request.out)) {
    err << kProgram << ": " << request.out
        << ": this merovin-cli writes no PDF (that needs Qt's PDF writer); write OUT.html and print it to PDF "
           "from a browser\n";
    return kExitBadUsage;
  }
#endif
  request.clock = *clock;
  request.tool = "merovin-cli";
  request.version = options.version;
  // Rebuilt from the argument list, so that the report can state the command that made it.
  request.commandLine = report::QuoteCommandLine(options.args);
  const report::ReportOutcome outcome = report::MakeReport(request);
  switch (outcome.status) {
    case report::ReportStatus::Written: break;
    case report::ReportStatus::NoDatabase:
      err << "merovin-cli: " << outcome.message << '\n';
      return kExitNoDatabase;
    case report::ReportStatus::BadNotes:
      err << kProgram << ": --notes " << outcome.message << '\n';
      return kExitBadUsage;
    case report::ReportStatus::BadOut:
      err << kProgram << ": " << outcome.message << '\n';
      return kExitBadUsage;
    // Both leave no finished report, so they share status 1 with a report that found errors; the
    // message on err tells them apart.
    case report::ReportStatus::WriteFailed:
    case report::ReportStatus::Cancelled:
      err << kProgram << ": " << outcome.message << " (not written)\n";
      return kExitReportFound;
  }
  out << report::WrittenText(outcome, request.out) << '\n';
  // An export counts against the result only if one was included; without --export the
  // exportVerified flag is ignored.
  const bool exportBad = outcome.exported && !outcome.exportVerified;
  // The report exists by now, and the status speaks of its findings: 0 errors with an export that
  // fails to verify still gives 1.
  return outcome.errors > 0 || exportBad ? kExitReportFound : kExitReportClean;
}

}  // namespace merovin
