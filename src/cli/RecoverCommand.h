#pragma once
// merovin-cli recover: footage carved from any byte source into a folder,
// with its manifest, report and SHA256SUMS.
#include <ostream>
#include <string>

#include "cli/ClockOptions.h"

namespace CLI {
class App;
}

namespace merovin {

struct RecoverOptions {
  std::string source, outDir, stream, from, to;
  std::string scan;             // unallocated or all; empty: the source's default
  std::string format = "text";  // of the summary: text or json
  bool force = false;
  ClockArgs clock;
};

CLI::App* AddRecoverCommand(CLI::App& app, RecoverOptions& options);
// 0 something recovered, 1 nothing, 2 bad usage, 3 the source cannot be read.
int RunRecover(const RecoverOptions& options, std::ostream& out, std::ostream& err, bool progressToTerminal);

}  // namespace merovin
