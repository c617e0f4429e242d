#pragma once
// merovin-cli: shows a path as Browse does, runs commands on the window-less
// controller, and prints the final state of both tables.
#include <ostream>
#include <string>
#include <vector>

namespace merovin {

// Exit statuses. 0 and 1 say per command how it went; a fault of the command
// line and a path without a database end every command alike.
constexpr int kExitShown = 0;     // show: the last shown path's view ran on a file that opened
constexpr int kExitNotShown = 1;  // show: it could not be opened, or no view matches
constexpr int kExitBadUsage = 2;
constexpr int kExitNoDatabase = 3;  // check, timeline, export: no database, or nothing matching, at PATH

// Runs the command line (its arguments without the program name), printing
// to out and err; returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace merovin
