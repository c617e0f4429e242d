#pragma once
// merovin-cli run in the test's own process, its two outputs kept.
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace merovin::test {

struct CliRun {
  int status;
  std::string out, err;
};

inline CliRun RunCliIn(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace merovin::test
