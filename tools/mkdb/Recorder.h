#pragma once
// A recorder to test the readers against: it writes a database in real time,
// chunk by chunk, in the order a recorder writes (payload, node, index and
// timeline entries, block headers, last-write-block file), so that a reader
// sees its writes half done. A ring of block slots is filled, then the oldest
// block is reused for new footage.
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

namespace merovin::mkdb {

struct Footage;

struct RecordOptions {
  std::string root;               // the database goes to ROOT/Database/...
  std::uint32_t streams = 2;
  double fps = 25;                // chunks of video a second, each stream
  double blockSeconds = 2;        // recording time a block holds
  std::uint32_t ring = 8;         // block slots; more than streams
  double duration = 0;            // seconds; 0 records until stopped
  std::uint64_t seed = 1;
  const Footage* footage = nullptr;
  std::string logPath;            // JSON lines of blocks opened, closed and reused; empty: none
};

// Bounds that keep a block's chunk count within the writer's own.
constexpr double kMaxRecordFps = 1000;
constexpr std::uint32_t kMaxRing = 1000;

// Records until the duration has passed or stop is set, then writes the
// schema's final state and returns. False, with error set, when a file could
// not be written.
bool RecordLive(const RecordOptions& options, const std::atomic<bool>& stop, std::string& error);

// merovin-mkdb --record ROOT [options]: the command line of the recorder.
// Stops on SIGINT and SIGTERM. Exit status: 0 stopped cleanly, 1 a write
// failed, 2 bad usage.
int RunRecord(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace merovin::mkdb
