#pragma once
// A report asked for and written: the checks of where it may go, the notes
// file read, the gathering and the writing, shared by merovin-cli report and
// the desktop's Database > Report. The PDF writer needs Qt; a caller that has
// it hands it in, else a PDF is refused.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "base/EvidenceTime.h"
#include "report/Report.h"

namespace merovin::report {

using PdfWriter = std::function<bool(const Report& report, const std::string& path, std::string& error)>;

struct ReportRequest {
  std::string path;       // any path inside the database
  std::string out;        // OUT.html or OUT.pdf
  std::string caseText, examiner;
  std::string notesFile;  // empty: none
  std::string exportDir;  // empty: none
  bool force = false;     // write over an existing OUT
  unsigned jobs = 0;
  EvidenceClock clock;
  std::string tool, version, commandLine;  // what the report says made it
  PdfWriter writePdf;                      // null: this build writes no PDF
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(const GatherProgress&)> progress;
};

enum class ReportStatus {
  Written,      // the file is written
  BadOut,       // OUT may not be written (message says why)
  BadNotes,     // the notes file cannot be read (message: the file and why)
  NoDatabase,   // nothing readable at the path
  WriteFailed,  // OUT could not be written (message: the system's reason); nothing of it is left
  Cancelled,    // stopped before writing
};

struct ReportOutcome {
  ReportStatus status = ReportStatus::NoDatabase;
  std::string message;  // why it was not written, naming the file first
  std::string root;     // the database's root, once found
  std::size_t filesHashed = 0;
  std::uint64_t errors = 0, warnings = 0;
  bool exported = false, exportVerified = false;
};

// Whether a name ends in .pdf (any case), for callers that offer the PDF.
bool IsPdfName(const std::string& out);

ReportOutcome MakeReport(const ReportRequest& request);

// "report of ROOT written to OUT: N files hashed, E errors, W warnings[,
// export ...]" for a written report.
std::string WrittenText(const ReportOutcome& outcome, const std::string& out);

}  // namespace merovin::report
