#pragma once
// merovin-cli report: one document of a whole database to hand on.
#include <ostream>
#include <string>
#include <vector>

#include "cli/ClockOptions.h"
#include "report/MakeReport.h"

namespace CLI {
class App;
}

namespace merovin {

struct ReportOptions {
  // The options fill the request's path, out, case fields, notes file,
  // export folder, force and jobs; the rest is filled when run.
  report::ReportRequest request;
  ClockArgs clock;
  // Filled by the caller: what the report says made it.
  std::string version;
  std::vector<std::string> args;  // the command line, the program's name first
};

CLI::App* AddReportCommand(CLI::App& app, ReportOptions& options);
int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace merovin
