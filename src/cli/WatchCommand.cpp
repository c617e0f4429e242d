/*
 * Registers the watch subcommand and runs its loop: wait for a change or a timeout, let a burst of
 * writes settle, have the follower look, and print each event it hands to the sink as one line. A
 * signal handler ends the loop through a shared atomic flag, and a duration ends it by the clock.
 * Either way one last look is made before the former signal handlers are put back.
 */
#include "cli/WatchCommand.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli/Cli.h"
#include "live/ChangeWaiter.h"
#include "live/Follow.h"
#include "records/ValueForms.h"

namespace merovin {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Global because a signal handler is given nothing but the signal's number. The handler does no
// more than set it; the loop notices it between its steps.
std::atomic<bool> gWatchStop{false};
extern "C" void OnWatchStop(int) { gWatchStop.store(true); }

// How long a look waits at least after the one before: a recorder's writes
// come in bursts, and one look answers a burst.
constexpr std::chrono::milliseconds kLookGap{40};
// A look at least this often, whatever the notifications say.
constexpr std::chrono::milliseconds kLookAtLeast{500};

// The indent of -1 keeps a value on one line, as jsonl needs; bytes that are not UTF-8 are
// replaced instead of making dump throw.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void PrintEvent(const live::FollowEvent& e, const WatchOptions& o, const EvidenceClock& clock, std::ostream& out) {
  const std::string stream = FormatStreamId(e.stream.guid, e.stream.index);
  const std::string_view kind = live::FollowKindName(e.kind);
  // Only these kinds show an offset.
  const bool placed = e.kind == live::FollowKind::Chunk || e.kind == live::FollowKind::Timeline ||
                      e.kind == live::FollowKind::Damage;
  // Damage has no time to show: text puts "-" there to keep the columns in place, JSON leaves the
  // keys out.
  const bool timed = e.kind != live::FollowKind::Damage;
  if (o.format == "text") {
    out << (timed ? clock.Text(e.time) : std::string("-")) << ' ' << kind << " block " << FormatBlockId(e.blockId)
        << " stream " << stream;
    if (!e.file.empty()) out << ' ' << e.file;
    if (placed) out << " offset " << e.offset;
    if (e.kind == live::FollowKind::Timeline) out << " recType " << e.recType;
    if (!e.message.empty()) out << ": " << e.message;
    out << '\n';
    return;
  }
  Json j = Json::object();
  j["event"] = kind;
  j["stream"] = stream;
  j["blockId"] = FormatBlockId(e.blockId);
  // The file key is always present, null where there is none, while offset, times, recType and
  // message appear only where they apply.
  j["file"] = e.file.empty() ? Json(nullptr) : Json(e.file);
  if (placed) j["offset"] = e.offset;
  if (timed) {
    j["time"] = e.time;
    j["timeText"] = clock.Text(e.time);
  }
  if (e.kind == live::FollowKind::Timeline) j["recType"] = e.recType;
  if (!e.message.empty()) j["message"] = e.message;
  out << Dump(j) << '\n';
}

// The folders whose files a recorder changes.
void WatchFolders(live::ChangeWaiter& waiter, const db::Location& where) {
  // Only the folders of these paths are used, so block 0 serves merely to form a data file's path.
  const std::filesystem::path schema(where.schemaFile), lastWrite(where.lastWriteBlockFile),
      data(where.BlockFilePath(0, kinds::FileKind::BlobData));
  for (const std::filesystem::path* p : {&schema, &lastWrite, &data}) waiter.Watch(p->parent_path().string());
}

}  // namespace

CLI::App* AddWatchCommand(CLI::App& app, WatchOptions& options) {
  CLI::App* cmd = app.add_subcommand("watch", "Follows a database while a recorder writes it, as tail -f follows a log");
  cmd->add_option("PATH", options.path, "Any path inside the database; it may not exist yet")->required();
  cmd->add_option("--format", options.format, "Output format (default: jsonl)")
      ->check(CLI::IsMember({"jsonl", "text"}));
  // The upper limit also keeps the conversion to clock ticks in range: 1e9 seconds are 1e18
  // nanoseconds, below the 9.2e18 a signed 64-bit count holds.
  cmd->add_option("--duration", options.duration, "Seconds to follow; 0 (default) follows until interrupted")
      ->check(CLI::Range(0.0, 1e9));
  AddClockOptions(*cmd, options.clock);
  cmd->footer(
      "Starts from the database's present end (all of it when it does not exist yet) and writes one line for each "
      "chunk appended, each block opened, closed, reused or removed, each timeline entry, and any damage that a "
      "second look still finds.\n"
      "\nExit status: 0 when stopped by SIGINT, SIGTERM or --duration; 2 for bad usage.");
  return cmd;
}

int RunWatch(const WatchOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<EvidenceClock> clock = ReadClock(options.clock, "merovin-cli watch", err);
  if (!clock) return kExitBadUsage;
  // Cleared for a stop left from an earlier run, and before the handlers are set, so that a signal
  // arriving after them is not wiped out.
  gWatchStop.store(false);
  auto oldInt = std::signal(SIGINT, OnWatchStop);
  auto oldTerm = std::signal(SIGTERM, OnWatchStop);

  const auto begun = Clock::now();
  // No duration: no end but a signal.
  const Clock::time_point end =
      options.duration > 0
          ? begun + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.duration))
          : Clock::time_point::max();
  live::Follower follower(options.path);
  if (!follower.Start()) follower.StartFromNothing();
  live::ChangeWaiter waiter;
  const live::FollowSink sink = [&](const live::FollowEvent& e) { PrintEvent(e, options, *clock, out); };
  auto lastLook = Clock::now();
  while (!gWatchStop.load()) {
    const auto now = Clock::now();
    if (now >= end) break;
    // Asked anew each round, since the database may appear only after the start.
    if (follower.Where()) WatchFolders(waiter, *follower.Where());
    // Shortened near the end: with 120.4 ms left the wait is 121 ms. Rounding up avoids waits of
    // zero that would spin through the last fraction of a millisecond.
    auto timeout = kLookAtLeast;
    if (end != Clock::time_point::max())
      timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(end - now));
    waiter.Wait(timeout);
    // Lets a burst of writes end before the look.
    const auto due = lastLook + kLookGap;
    // With the last look at 100 ms and a wake at 110 ms, this sleeps until 140 ms; a wake after
    // that looks at once.
    if (Clock::now() < due && !gWatchStop.load()) std::this_thread::sleep_until(due);
    follower.Look(sink);
    lastLook = Clock::now();
    // Flushed each round so that a reader on a pipe gets the events as they happen.
    out.flush();
  }
  // What came before the stop is reported.
  follower.Look(sink);
  out.flush();
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  return 0;
}

}  // namespace merovin
