#pragma once
// merovin-cli export: the footage of a database into a folder, with its
// manifest, report and SHA256SUMS.
#include <optional>
#include <ostream>
#include <string>

#include "cli/ClockOptions.h"

namespace CLI {
class App;
}

namespace merovin {

struct ExportOptions {
  std::string path, outDir, stream, block, from, to;
  std::string container;  // mkv, mp4 or none
  std::string format = "text";  // of the summary: text or json
  bool force = false;
  bool verifyImage = false;  // compare the disk image holding PATH with its stored hash first
  unsigned jobs = 0;  // source files hashed at once; 0: one per core
  ClockArgs clock;
};

// Adds the subcommand; returns it, so that the caller can tell whether it ran.
CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options);
// Runs it: 0 everything asked for exported, 1 something skipped or not
// written, 2 bad usage, 3 no database or nothing matching.
int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err, bool progressToTerminal);

}  // namespace merovin
