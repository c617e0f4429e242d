/*
 * Declares the export command and runs it. RunExport turns the options into one ExportRequest,
 * refusing those it cannot read before any export starts, and footage::ExportFootage does the
 * work. The summary that comes back decides both what is printed and the exit status. Messages and
 * progress go to err, so out holds the summary or nothing.
 */
#include "cli/ExportCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/Arguments.h"
#include "cli/Cli.h"
#include "cli/ImagesCommand.h"
#include "cli/Jobs.h"
#include "export/Export.h"
#include "export/ExportText.h"
#include "records/ValueForms.h"

namespace merovin {
namespace {

// Covers two outcomes: an export that ran but skipped or found something, and one that could not
// write its files.
constexpr int kExitIncomplete = 1;
constexpr std::string_view kProgram = "merovin-cli export";

std::string SummaryJson(const footage::ExportSummary& s, const std::string& outDir) {
  nlohmann::ordered_json j;
  j["outDir"] = outDir;
  j["files"] = s.files;
  // nlohmann's JSON reads a list of pairs that each start with a string as an object, so these
  // braces give keys with values, not nested arrays.
  j["summary"] = {{"chunksExported", s.chunksExported}, {"chunksSkipped", s.chunksSkipped},
                  {"chunksBeforeRange", s.chunksBeforeRange},
                  {"bytesExported", s.bytesExported},   {"damagedRanges", s.damagedRanges},
                  {"bytesLost", s.damagedBytes},        {"timeLost", s.timeLost},
                  {"problems", s.problems}};
  // The key is there only when there is a notice, so a reader must not count on it.
  if (!s.notices.empty()) j["notices"] = s.notices;
  // Paths may hold bytes that are not UTF-8; each becomes U+FFFD.
  return j.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options) {
  CLI::App* command = app.add_subcommand(
      "export",
      "Export the recorded footage of the database at PATH into OUTDIR, with a manifest, a report and "
      "SHA256SUMS");
  command->add_option("PATH", options.path, "Any path inside the database")->required();
  command->add_option("OUTDIR", options.outDir, "The folder to write; it must not lie inside the database")
      ->required();
  // Passed on as text, while the block and the times are parsed in RunExport before the export
  // starts.
  command->add_option("--stream", options.stream, "Only this stream: its GUID, or GUID and index (\"{GUID}, 0\")")
      ->type_name("TEXT");
  command->add_option("--block", options.block, "Only this block (its 8-digit id, as the views show it)")
      ->type_name("ID");
  command->add_option("--from", options.from, "Only chunks at or after this time")->type_name("TIME");
  command->add_option("--to", options.to, "Only chunks at or before this time")->type_name("TIME");
  command->add_option("--format", options.format, "Format of the summary on standard output (default: text)")
      ->check(CLI::IsMember({"text", "json"}));
  // Offered even in a build that cannot write containers, so that RunExport can refuse it with the
  // reason instead of CLI11 calling it unknown. The member check means that ParseContainerKind is
  // given only these two names.
  command->add_option("--container", options.container,
                      "Also write each stream's video into this container, each frame with its chunk's time")
      ->check(CLI::IsMember({"mkv", "mp4"}));
  command->add_flag("--force", options.force, "Write into an OUTDIR that is not empty, over files of the same name");
  command->add_flag("--verify-image", options.verifyImage,
                    "When PATH lies in a disk image that stores its hash (EWF), read the whole image first and "
                    "compare; the report and manifest give the outcome (without it: not verified)");
  AddJobsOption(*command, options.jobs);
  AddClockOptions(*command, options.clock);
  // The exit statuses told here are the ones RunExport returns, so a change to either must be made
  // in both.
  command->footer(
      std::string(kTimeHelp) + "\n" + std::string(kBlockIdHelp) + "\n" + std::string(kClockOffsetHelp) +
      "\nTimes in manifest.csv (timeText) and report.txt are ISO 8601 with the zone's offset ('Z' with --utc); "
      "with --clock-offset the manifest gains correctedTime and correctedTimeText after timeText and the report "
      "states the offset and gives each recorder time its corrected time (file times are the host's, never "
      "corrected)."
      "\nWrites per stream the video frames ({GUID}_N.h264, .h265, .mjpeg or .bin by codec), the audio and the "
      "meta payloads, each concatenated in chain order; manifest.csv (one line per chunk, with the SHA-256 of "
      "its payload bytes, exported or skipped and why); report.txt (damage skipped and time lost, problems, "
      "every source file read with its SHA-256, size and time); SHA256SUMS over every file written.\n"
      "--container mkv|mp4 writes each stream's video once more ({GUID}_N.mkv or .mp4) beside the raw file: each "
      "frame's time stamp is its chunk's time less the first frame's (pauses stay pauses), and the first frame's "
      "time is the file's creation time; manifest.csv gains a container column and report.txt a Containers "
      "section. The audio stays in .audio.bin, as its codec is not known. A build without FFmpeg's libavformat "
      "refuses it (exit 2).\n"
      "Progress goes to standard error when it is a terminal; a summary follows on standard output (JSON: "
      "{\"outDir\", \"files\", \"summary\": {\"chunksExported\", \"chunksSkipped\", \"bytesExported\", "
      "\"damagedRanges\", \"bytesLost\", \"timeLost\", \"problems\"}}, bytesLost and timeLost as the check and the "
      "timeline count them).\n"
      "Exit status: 0 everything asked for was exported; 1 something was skipped or found (damage, bad sizes, a looping chain) or "
      "could not be written; 2 bad usage (also a bad --clock-offset, an OUTDIR that is not empty without --force, or inside the "
      "database); 3 no database, or nothing matching, at PATH.");
  return command;
}

int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err, bool progressToTerminal) {
  footage::ExportRequest request;
  request.source = options.path;
  request.outDir = options.outDir;
  request.stream = options.stream;
  request.force = options.force;
  request.jobs = options.jobs;
  // Writes the message and yields the status, so that a refusal is a single return statement.
  auto bad = [&](const std::string& what) {
    err << kProgram << ": " << what << "\n";
    return kExitBadUsage;
  };
  if (!options.container.empty()) {
    if (!footage::ContainersBuilt())
      return bad("--container: this build writes no containers (it was built without FFmpeg's libavformat)");
    request.container = footage::ParseContainerKind(options.container);
  }
  // An empty text means no filter and leaves request.block unset. Otherwise the condition stores
  // the id and tests it in one step; ReadBlockId is given err for its message, so none is added
  // here.
  if (!options.block.empty() && !(request.block = ReadBlockId(options.block, "--block", kProgram, err)))
    return kExitBadUsage;
  const std::optional<TimeBounds> bounds = ReadTimeBounds(options.from, options.to, kProgram, err);
  // No value here means a time that could not be read, not a missing limit.
  if (!bounds) return kExitBadUsage;
  request.from = bounds->from;
  request.to = bounds->to;
  if (options.verifyImage) {
    // The outcome does not stop the run, whatever it is; it travels in the request together with
    // the hashes.
    const ImageVerification verification = VerifyImageHolding(options.path, kProgram, err, progressToTerminal);
    request.imageVerified = verification.verified;
    request.imageHashes = verification.hashes;
  }
  const std::optional<EvidenceClock> clock = ReadClock(options.clock, kProgram, err);
  if (!clock) return kExitBadUsage;
  request.clock = *clock;

  // Stays an empty function when nobody watches the terminal, and is passed to ExportFootage as
  // such.
  footage::ProgressFn progress;
  if (progressToTerminal) {
    progress = [&err](const footage::ExportProgress& p) {
      // A total of 0 counts as 100 percent, which avoids dividing by zero. Multiplying first keeps
      // the fraction: 50 of 200 gives 5000 / 200 = 25, where 50 / 200 in whole numbers would give
      // 0.
      const std::uint64_t percent = p.total ? p.done * 100 / p.total : 100;
      // The carriage return lets each report overwrite the last, and the trailing spaces cover
      // what a slightly longer one left behind. No line end follows, so the flush is what brings
      // it to the screen.
      err << "\rexport: block " << FormatBlockId(p.block) << ", " << percent << "% of " << p.total << " bytes   "
          << std::flush;
    };
  }
  const footage::ExportSummary summary = footage::ExportFootage(request, progress);
  // Ends the progress line, so that the next message starts on a line of its own.
  if (progressToTerminal) err << "\n";

  using footage::ExportStatus;
  // The statuses listed return before the summary is printed, which leaves out empty. The rest,
  // WriteFailed among them, go on to print it.
  switch (summary.status) {
    case ExportStatus::NoDatabase:
    case ExportStatus::NothingMatches:
      err << kProgram << ": " << summary.message << "\n";
      return kExitNoDatabase;
    case ExportStatus::OutputExists:
    case ExportStatus::OutputInvalid:
      return bad(summary.message);
    default:
      break;
  }
  if (options.format == "json")
    out << SummaryJson(summary, options.outDir);
  else
    out << footage::SummaryText(summary, options.outDir);
  // Tested after the summary is out, so a failed write still tells how far the export came before
  // the message and status 1.
  if (summary.status == ExportStatus::WriteFailed) {
    err << kProgram << ": " << summary.message << "\n";
    return kExitIncomplete;
  }
  // Files may well have been written when this gives 1; it tells a script that the summary needs a
  // look.
  return summary.Incomplete() ? kExitIncomplete : 0;
}

}  // namespace merovin
