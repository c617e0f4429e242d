// merovin-mkdb --record: the recorder's command line.
#include <CLI/CLI.hpp>
#include <csignal>
#include <optional>

#include "mkdb/Footage.h"
#include "mkdb/Options.h"
#include "mkdb/Recorder.h"

namespace merovin::mkdb {
namespace {

// At namespace scope because a signal handler receives nothing but the signal number.
std::atomic<bool> gStop{false};

// Only sets the flag; the recording loop polls it, at least every 20 ms while it waits, then
// writes the schema a last time.
extern "C" void OnStopSignal(int) { gStop.store(true); }

}  // namespace

// Returns 0 when recording ends by duration or signal, 2 for bad arguments or a clip that cannot
// be loaded, 1 when Database exists or recording fails.
int RunRecord(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  constexpr int kBadUsage = 2;
  RecordOptions o;
  CLI::App app{"Records a database under ROOT in real time, as a recorder writes one, until --duration "
               "passes or SIGINT/SIGTERM arrives.",
               "merovin-mkdb --record"};
  app.add_option("--record", o.root, "Folder to record under (ROOT/Database/...); it must not hold a Database yet")
      ->required();
  app.add_option("--streams", o.streams, "Recorded streams, one chain of blocks each")
      ->check(CLI::Range(1u, kMaxStreams))
      ->capture_default_str();
  app.add_option("--fps", o.fps, "Video chunks a second, each stream")
      ->check(CLI::Range(0.1, kMaxRecordFps))
      ->capture_default_str();
  app.add_option("--block-seconds", o.blockSeconds, "Recording time each block holds")
      ->check(CLI::Range(0.01, 3600.0))
      ->capture_default_str();
  app.add_option("--ring", o.ring, "Block slots; when all are used the oldest block is reused (more than --streams)")
      ->check(CLI::Range(2u, kMaxRing))
      ->capture_default_str();
  app.add_option("--duration", o.duration, "Seconds to record; 0 records until stopped")
      ->check(CLI::Range(0.0, 1e7))
      ->capture_default_str();
  app.add_option("--seed", o.seed, "The same seed writes the same streams")->capture_default_str();
  std::string footagePath;
  app.add_option("--footage", footagePath, "A clip (H.264 or HEVC, Annex B) whose frames every stream records");
  app.add_option("--log", o.logPath, "Writes one JSON line for each block opened, closed or reused");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // The library's own exit code is dropped, so that every parse error returns 2.
    app.exit(e, out, err);
    return kBadUsage;
  }
  // Each stream keeps one slot open, so three streams need a fourth slot to reuse.
  if (o.ring <= o.streams) {
    err << "--ring must be larger than --streams\n";
    return kBadUsage;
  }
  std::error_code ec;
  // The link itself is examined, so even a dangling link named Database stops the run, as does a
  // status that cannot be read.
  if (std::filesystem::symlink_status(std::filesystem::path(o.root) / "Database", ec).type() !=
      std::filesystem::file_type::not_found) {
    err << "merovin-mkdb: " << (std::filesystem::path(o.root) / "Database").string()
        << " already exists; not overwriting a database\n";
    return 1;
  }
  std::string error;
  std::optional<Footage> footage;
  if (!LoadFootageOption(footagePath, footage, err)) return kBadUsage;
  // Only a pointer is kept, so footage must outlive RecordLive.
  if (footage) o.footage = &*footage;
  // Cleared before the handlers go in, so a signal that arrives from then on is not wiped out.
  gStop.store(false);
  auto oldInt = std::signal(SIGINT, OnStopSignal);
  auto oldTerm = std::signal(SIGTERM, OnStopSignal);
  const bool ok = RecordLive(o, gStop, error);
  // The earlier handlers return on success and failure alike.
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  if (!ok) {
    err << "merovin-mkdb: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace merovin::mkdb
