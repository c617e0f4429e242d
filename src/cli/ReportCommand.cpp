#include "cli/ReportCommand.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/Cli.h"
#include "cli/Jobs.h"
#include "database/Location.h"
#include "report/HtmlReport.h"
#include "report/Report.h"
#ifdef MEROVIN_PDF
#include "report/pdf/PdfReport.h"
#endif
#include "source/Containers.h"
#include "source/Source.h"

namespace merovin {
namespace {

constexpr const char* kProgram = "merovin-cli report";
constexpr int kExitReportClean = 0;
constexpr int kExitReportFound = 1;  // errors found, an export that does not verify, or the file not written
constexpr std::uint64_t kMaxNotes = 1 << 20;

bool EndsWith(const std::string& text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

bool ReadNotes(const std::string& path, std::string& notes, std::ostream& err) {
  std::string error;
  const std::unique_ptr<source::Reader> reader = source::Open(path, &error);
  if (!reader) {
    err << kProgram << ": --notes " << path << ": " << (error.empty() ? "cannot be opened" : error) << '\n';
    return false;
  }
  if (reader->Size() > kMaxNotes) {
    err << kProgram << ": --notes " << path << ": larger than 1 MiB\n";
    return false;
  }
  notes.resize(static_cast<std::size_t>(reader->Size()));
  notes.resize(reader->ReadAt(0, notes.data(), notes.size()));
  return true;
}

// Writes the whole text; on failure names the file and the system's reason
// and leaves no part of it behind.
bool WriteFile(const std::string& path, const std::string& text, std::ostream& err) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    err << kProgram << ": " << path << ": " << std::strerror(errno) << '\n';
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  err << kProgram << ": " << path << ": " << std::strerror(written ? errno : writeErrno) << " (not written)\n";
  std::remove(path.c_str());
  return false;
}

}  // namespace

CLI::App* AddReportCommand(CLI::App& app, ReportOptions& options) {
  CLI::App* cmd = app.add_subcommand(
      "report", "Write one document of the database at PATH to hand on: case, sources and their SHA-256, blocks, "
                "check findings, timeline, and an export's hashes");
  cmd->add_option("PATH", options.path, "Any path inside the database (as for check)")->required();
  cmd->add_option("OUT", options.out, "The report to write: OUT.html, or OUT.pdf where merovin-cli was built with Qt")->required();
  cmd->add_option("--case", options.caseText, "The case's name or number")->type_name("TEXT");
  cmd->add_option("--examiner", options.examiner, "Who made the report")->type_name("TEXT");
  cmd->add_option("--notes", options.notesFile, "A text file whose words go into the report as notes")
      ->type_name("FILE");
  cmd->add_option("--export", options.exportDir,
                  "An export's folder: its manifest's chunks, its files, the SHA-256 of its SHA256SUMS and whether "
                  "every file still matches it")
      ->type_name("DIR");
  cmd->add_flag("--force", options.force, "Write over an existing OUT");
  AddJobsOption(*cmd, options.jobs);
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
  const bool pdf = EndsWith(options.out, ".pdf");
#ifndef MEROVIN_PDF
  if (pdf) {
    err << kProgram << ": " << options.out
        << ": this merovin-cli writes no PDF (that needs Qt's PDF writer); write OUT.html and print it to PDF "
           "from a browser\n";
    return kExitBadUsage;
  }
#endif
  if (!pdf && !EndsWith(options.out, ".html") && !EndsWith(options.out, ".htm")) {
    err << kProgram << ": " << options.out << ": OUT must end in .html or .pdf\n";
    return kExitBadUsage;
  }
  const std::optional<db::Tree> tree = db::Tree::Open(options.path);
  if (!tree) {
    err << "merovin-cli: " << options.path << ": no database found (no readable schema file)\n";
    return kExitNoDatabase;
  }
  if (db::IsWithin(options.out, tree->root) || source::OriginOf(options.out)) {
    err << kProgram << ": " << options.out << ": lies inside the database (or its image); nothing is written there\n";
    return kExitBadUsage;
  }
  const source::HostSource host;
  if (!options.force && host.Stat(options.out).kind != source::EntryKind::None) {
    err << kProgram << ": " << options.out << ": exists (--force writes over it)\n";
    return kExitBadUsage;
  }
  report::GatherOptions gather;
  gather.caseFields.caseText = options.caseText;
  gather.caseFields.examiner = options.examiner;
  if (!options.notesFile.empty() && !ReadNotes(options.notesFile, gather.caseFields.notes, err)) return kExitBadUsage;
  if (!options.exportDir.empty()) gather.exportFolder = options.exportDir;
  gather.tool = "merovin-cli";
  gather.version = options.version;
  gather.commandLine = report::QuoteCommandLine(options.args);
  gather.clock = *clock;
  gather.jobs = options.jobs;
  const report::Report r = report::Gather(*tree, gather);
  if (pdf) {
#ifdef MEROVIN_PDF
    std::string error;
    if (!report::WritePdf(r, options.out, error)) {
      err << kProgram << ": " << options.out << ": " << error << " (not written)\n";
      std::remove(options.out.c_str());
      return kExitReportFound;
    }
#endif
  } else if (!WriteFile(options.out, report::HtmlReport(r), err)) {
    return kExitReportFound;
  }
  const bool exportBad = r.exported && !r.exported->Verified();
  out << "report of " << tree->root << " written to " << options.out << ": " << r.source.files.size()
      << " files hashed, " << r.check.errors << " errors, " << r.check.warnings << " warnings";
  if (r.exported) out << ", export " << (exportBad ? "does NOT verify" : "verifies against its SHA256SUMS");
  out << '\n';
  return r.check.errors > 0 || exportBad ? kExitReportFound : kExitReportClean;
}

}  // namespace merovin
