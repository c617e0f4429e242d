/*
 * Registers the recover subcommand and runs it as a thin layer over recover::RecoverFootage. The
 * parsed options are turned into a request, with time bounds and clock checked before any scanning
 * starts; the scan returns one summary whose status picks the exit code. Refused requests and
 * unreadable sources end with a message on err and nothing on out. Any other outcome, a failed
 * write included, prints the summary to out as text or JSON, so out carries the result while
 * progress and errors stay on err.
 */
#include "cli/RecoverCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/Arguments.h"
#include "cli/Cli.h"
#include "recover/Recover.h"

namespace merovin {
namespace {

// Shared by two outcomes: no chunk was recovered, or an output file could not be written.
constexpr int kExitNothing = 1;
constexpr std::string_view kProgram = "merovin-cli recover";

// Each stream's first and last times appear twice: as the stored value and as text formed by
// clock. That must be the clock the request was run with, or the summary would disagree with the
// files written.
std::string SummaryJson(const recover::RecoverSummary& s, const EvidenceClock& clock) {
  nlohmann::ordered_json j;
  j["chunks"] = s.chunks;
  j["bytes"] = s.bytes;
  j["blocks"] = s.blocks;
  j["streams"] = nlohmann::ordered_json::array();
  for (const recover::StreamTally& t : s.streams)
    j["streams"].push_back({{"stream", t.stream},
                            {"chunks", t.chunks},
                            {"first", t.first},
                            {"firstText", clock.Iso(t.first)},
                            {"last", t.last},
                            {"lastText", clock.Iso(t.last)}});
  j["scanned"] = s.scanned;
  j["skipped"] = s.skipped;
  j["deletedFiles"] = s.deletedFiles;
  j["leftOut"] = s.leftOut;
  j["files"] = s.files;
  // Indents by one space per level and replaces invalid UTF-8 instead of throwing, so an odd
  // stream name cannot lose the summary of a finished run.
  return j.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

// The options are bound by reference and filled during parsing, so they must still exist when the
// app parses its arguments. The value checks on --scan and --format run there too, before
// RunRecover sees the strings.
CLI::App* AddRecoverCommand(CLI::App& app, RecoverOptions& options) {
  CLI::App* command = app.add_subcommand(
      "recover",
      "Recover footage from the raw bytes of SOURCE (a disk image's volume, a raw device copy, a damaged data file) "
      "into OUTDIR, "
      "with a manifest, a report and SHA256SUMS");
  command->add_option("SOURCE", options.source,
                      "The file (on the host or inside a disk image) or disk image volume (\"disk.E01/p1\") to scan")
      ->required();
  command->add_option("OUTDIR", options.outDir, "The folder to write")->required();
  command->add_option("--scan", options.scan, "What of a volume to scan: unallocated (its default: the deleted files its filesystem still "
                 "names and its free blocks) or all (every byte; a file is always scanned whole)")
      ->check(CLI::IsMember({"unallocated", "all"}));
  command->add_option("--stream", options.stream, "Only this stream: its GUID, or GUID and index (\"{GUID}, 0\")")
      ->type_name("TEXT");
  command->add_option("--from", options.from, "Only chunks at or after this time")->type_name("TIME");
  command->add_option("--to", options.to, "Only chunks at or before this time")->type_name("TIME");
  command->add_option("--format", options.format, "Format of the summary on standard output (default: text)")
      ->check(CLI::IsMember({"text", "json"}));
  command->add_flag("--force", options.force, "Write into an OUTDIR that is not empty, over files of the same name");
  AddClockOptions(*command, options.clock);
  command->footer(
      std::string(kTimeHelp) +
      "\nScans SOURCE for data files' block headers and chunk nodes. Of a disk image's volume whose filesystem "
      "opens, first the deleted files that the filesystem still names (as far as no live file took their blocks; "
      "foundBy deleted-file, the manifest's file naming the deleted file), then with --scan unallocated each run "
      "of its free blocks on its own, with --scan all the whole volume, leaving out the chunks that lie in blocks "
      "a live file uses (files the filesystem still lists: give such a file itself as SOURCE to carve it); the "
      "summary says how many were left out. A plain file is scanned from start to end. A chunk is recovered only "
      "when its node, stream infos and payloads lie in SOURCE as one run of bytes and the node behind it names "
      "it (or it says it is the last of its block); nothing is glued across a gap. Chunks that follow one another "
      "form a run; a run led to by a block header takes its stream and block (foundBy carved-block), one found "
      "alone takes its node's AvId as its stream, without an index (carved-chunk).\n"
      "Writes what the export writes: per stream the video frames ({GUID}_N.h264 and the like, or {GUID}.h264 "
      "when the index is not known), the audio and the meta payloads, each run written from its first key frame "
      "(H.264, H.265); manifest.csv (the export's columns, offset being the node's place in its block file when "
      "a header was found and in SOURCE otherwise, then sourceOffset and foundBy; chunks before a run's first key "
      "frame are listed as skipped with the reason); report.txt; SHA256SUMS.\n"
      "Progress goes to standard error when it is a terminal; a summary follows on standard output (JSON: "
      "{\"chunks\", \"bytes\", \"blocks\", \"streams\": [{\"stream\", \"chunks\", \"first\", \"last\"}], "
      "\"scanned\"}).\n"
      "Exit status: 0 something was recovered; 1 nothing was (or an output file could not be written); 2 bad "
      "usage (also an OUTDIR that is not empty without --force, --scan unallocated of a plain file or of a volume "
      "whose filesystem does not open); "
      "3 SOURCE cannot be read.");
  return command;
}

int RunRecover(const RecoverOptions& options, std::ostream& out, std::ostream& err, bool progressToTerminal) {
  // Prints one message under the program's name and yields the bad-usage status, so that a caller
  // can return both in a single statement.
  auto bad = [&](const std::string& what) {
    err << kProgram << ": " << what << "\n";
    return kExitBadUsage;
  };
  recover::RecoverRequest request;
  request.source = options.source;
  request.outDir = options.outDir;
  request.stream = options.stream;
  request.force = options.force;
  // An empty scan, meaning that --scan was not given, becomes Default and leaves the choice to the
  // recovery code, which can tell a volume from a plain file. Other spellings were already turned
  // away by the parser's check.
  request.scan = options.scan == "all"           ? recover::ScanScope::All
                 : options.scan == "unallocated" ? recover::ScanScope::Unallocated
                                                 : recover::ScanScope::Default;
  // An empty result means the bounds could not be read; err is handed over for the explanation, so
  // only the status is added here.
  const std::optional<TimeBounds> bounds = ReadTimeBounds(options.from, options.to, kProgram, err);
  if (!bounds) return kExitBadUsage;
  request.from = bounds->from;
  request.to = bounds->to;
  const std::optional<EvidenceClock> clock = ReadClock(options.clock, kProgram, err);
  if (!clock) return kExitBadUsage;
  // The request keeps its own copy of the clock, which is used again below for the JSON summary.
  request.clock = *clock;
  // Stays an empty function unless progress goes to a terminal, so redirected error output is not
  // filled with redrawn lines.
  recover::CarveProgressFn progress;
  if (progressToTerminal) {
    progress = [&err](const recover::CarveProgress& p) {
 // An empty source has a total of 0 and shows 100 instead of dividing by zero; 300 of 1200 bytes
 // shows 25. The trailing spaces in the line cover leftovers of a longer one before it.
 const std::uint64_t percent = p.total ? p.done * 100 / p.total : 100;
      err << "\rrecover: " << percent << "% of " << p.total << " bytes   "
          << std::flush;
    };
  }
  const recover::RecoverSummary summary = recover::RecoverFootage(request, progress);
  // Leaves the redrawn progress line before any message or summary is printed.
  if (progressToTerminal) err << "\n";
  using recover::RecoverStatus;
  // These cases return before the summary is printed. WriteFailed is not among them: it goes
  // through the default, so that what was recovered is still reported before the failure is.
  switch (summary.status) {
    case RecoverStatus::SourceUnreadable:
      err << kProgram << ": " << summary.message << "\n";
      return kExitNoDatabase;
    case RecoverStatus::BadStream:
    case RecoverStatus::BadScan:
    case RecoverStatus::OutputExists:
    case RecoverStatus::OutputInvalid:
      return bad(summary.message);
    default:
      break;
  }
  if (options.format == "json")
    out << SummaryJson(summary, request.clock);
  else
    out << recover::RecoverSummaryText(summary, options.outDir);
  // Tested ahead of the chunk count, because a run that recovered chunks but could not write its
  // files must not exit with 0.
  if (summary.status == RecoverStatus::WriteFailed) {
    err << kProgram << ": " << summary.message << "\n";
    return kExitNothing;
  }
  return summary.chunks > 0 ? 0 : kExitNothing;
}

}  // namespace merovin
