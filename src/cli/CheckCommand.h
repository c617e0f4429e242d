#pragma once
// merovin-cli check: the whole-database check of the database at a path.
#include <ostream>
#include <string>

#include "cli/ClockOptions.h"

namespace CLI {
class App;
}

namespace merovin {

// Exit statuses of check.
constexpr int kExitCheckClean = 0;    // no error found (warnings allowed)
constexpr int kExitCheckErrors = 1;   // at least one error found

struct CheckOptions {
  std::string path;
  std::string format = "text";
  bool errorsOnly = false;
  unsigned jobs = 0;  // blocks at once; 0: one per core
  ClockArgs clock;
};

// Adds the subcommand to app; returns it, so the caller can tell whether it
// was given.
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options);
// Runs the check; progress goes to err only when showProgress.
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err, bool showProgress);

}  // namespace merovin
