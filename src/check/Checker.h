#pragma once
// The whole-database check: reads every file of a database, keeps going
// after every fault and hands each finding to a sink as it is found, in the
// spirit of `fsck -n`. It never writes. Memory grows with the schema's block
// list and one block's chunk nodes, never with the findings, which the sink
// takes. A database that a recorder is writing (the schema's bNowWriting is 1)
// is the exception: its findings (up to 100,000) are held until the check
// knows whether the files changed under it, and it is read again if they did.
// Runs on any thread; the progress callback is called on that thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/EvidenceTime.h"
#include "check/Checks.h"
#include "database/Database.h"

namespace merovin::check {

struct Finding {
  Severity severity = Severity::Error;
  std::string_view check;              // an id of AllChecks()
  std::string file;                    // relative to the database root, "/" separators
  std::optional<std::uint64_t> offset;  // the byte where it applies
  std::optional<std::uint32_t> blockId;
  std::string message;                 // one line: what was expected, what was found
  int type = 0;                        // the database type 1 to 4 of its file; 0 when unknown
};

struct CheckSummary {
  std::uint64_t files = 0;        // files opened and read
  std::uint64_t bytes = 0;        // their sizes
  std::uint64_t blocks = 0;       // schema records checked
  std::uint64_t errors = 0, warnings = 0;
  std::uint64_t infos = 0;        // facts that are no fault (a block still being written)
  std::uint64_t bytesLost = 0;    // skipped behind broken nodes
  std::int64_t timeLost = 0;      // microseconds of recording between the nodes around them
  bool cancelled = false;
};

struct CheckProgress {
  std::uint64_t blocksDone = 0, blocksTotal = 0;
  std::uint64_t bytes = 0;  // read so far
};

struct CheckControl {
  std::function<void(const Finding&)> sink;               // every finding, as found
  std::function<void(const CheckProgress&)> progress;     // after each block (optional)
  const std::atomic<bool>* cancel = nullptr;              // set to stop soon (optional)
  // Blocks checked at once on worker threads; 0: one per core. Findings,
  // progress and summary come out as one thread gives them, on the caller's
  // thread.
  unsigned jobs = 0;
  EvidenceClock clock;  // how the findings' messages write times
};

CheckSummary CheckDatabase(const db::Database& database, const CheckControl& control);
// Every type of the tree, one after the other; the summary adds them up and
// the progress counts the blocks of all.
CheckSummary CheckTree(const db::Tree& tree, const CheckControl& control);

}  // namespace merovin::check
