/*
 * Adds a range-checked --jobs option that writes into the caller's variable.
 */
#include "cli/Jobs.h"

#include <CLI/CLI.hpp>

namespace merovin {

void AddJobsOption(CLI::App& command, unsigned& jobs) {
  // A typed 0 is rejected, so one per core comes from leaving the option out with jobs at 0.
  command
      .add_option("--jobs", jobs,
                  "Read N blocks at once on N worker threads (default: one per core of the machine; 1: one "
                  "block after the other). The output is the same whatever N")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u));
}

}  // namespace merovin
