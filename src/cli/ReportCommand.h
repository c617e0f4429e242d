#pragma once
// merovin-cli report: one document of a whole database to hand on.
#include <ostream>
#include <string>
#include <vector>

#include "cli/ClockOptions.h"

namespace CLI {
class App;
}

namespace merovin {

struct ReportOptions {
  std::string path;
  std::string out;
  std::string caseText, examiner;
  std::string notesFile;   // empty: none
  std::string exportDir;   // empty: none
  bool force = false;
  unsigned jobs = 0;
  ClockArgs clock;
  // Filled by the caller: what the report says made it.
  std::string version;
  std::vector<std::string> args;  // the command line, the program's name first
};

CLI::App* AddReportCommand(CLI::App& app, ReportOptions& options);
int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace merovin
