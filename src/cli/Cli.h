#pragma once
// merovin-cli: shows a path as Browse does, runs commands on the window-less
// controller, and prints the final state of both tables.
#include <ostream>
#include <string>
#include <vector>

namespace merovin {

// Exit statuses.
constexpr int kExitShown = 0;     // the last shown path's view ran on a file that opened
constexpr int kExitNotShown = 1;  // it could not be opened, or no view matches
constexpr int kExitBadUsage = 2;

// Runs the command line (its arguments without the program name), printing
// to out and err; returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace merovin
