/*
 * Passes the arguments after the program's name to RunCli, between BasesInit and BasesRelease, and
 * returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "base/Crypto.h"
#include "cli/Cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  Tovi::BasesInit();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = merovin::RunCli(args, std::cout, std::cerr);
  std::cout.flush();
  Tovi::BasesRelease();
  return status;
}
