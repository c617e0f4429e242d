#pragma once
// merovin-cli watch: follows a database while a recorder writes it.
#include <ostream>
#include <string>

#include "cli/ClockOptions.h"

namespace CLI {
class App;
}

namespace merovin {

struct WatchOptions {
  std::string path;
  std::string format = "jsonl";
  double duration = 0;  // seconds; 0 follows until SIGINT or SIGTERM
  ClockArgs clock;
};

CLI::App* AddWatchCommand(CLI::App& app, WatchOptions& options);
int RunWatch(const WatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace merovin
