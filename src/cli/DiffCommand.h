#pragma once
// merovin-cli diff: what changed between two states of one database.
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace merovin {

// Exit statuses of diff besides bad usage and no database.
constexpr int kExitDiffSame = 0;     // nothing changed
constexpr int kExitDiffChanged = 1;  // something changed

struct DiffOptions {
  std::string before, after;
  std::string format = "text";
};

CLI::App* AddDiffCommand(CLI::App& app, DiffOptions& options);
int RunDiff(const DiffOptions& options, std::ostream& out, std::ostream& err);

}  // namespace merovin
