/*
 * Registers the timeline subcommand and runs it: the parser fills a TimelineArgs, and RunTimeline
 * turns its raw texts into timeline options, opens the database tree, builds the timeline of its
 * streams and hands that to one of three printers. Usage is checked before the database is opened,
 * so a bad value gives the bad-usage status even where PATH holds no database. Problems are
 * written to err and the report to out, so the two can be redirected apart. After printing, the
 * status follows from the types that could not be read and the damaged ranges of the streams.
 */
#include "cli/TimelineCommand.h"

#include <CLI/CLI.hpp>
#include "cli/Arguments.h"
#include "cli/Cli.h"
#include "cli/Jobs.h"
#include "database/Database.h"
#include "timeline/TimeText.h"

namespace merovin {
namespace {

constexpr const char* kProgram = "merovin-cli timeline";
// Also returned when one type of several could not be read; the report is printed in both cases.
constexpr int kExitSomethingFound = 1;  // damaged time

}  // namespace

// The options keep references to args and fill it when app parses, after this has returned, so
// args must live until then. --min-gap, --from and --to stay plain text here; RunTimeline parses
// them and words their errors.
CLI::App* AddTimelineCommand(CLI::App& app, TimelineArgs& args) {
  CLI::App* command = app.add_subcommand(
      "timeline",
      "Per stream of the database at PATH: first and last recorded time, total recorded, total gap, each gap, "
      "the overlaps (two blocks of one stream covering the same time) and the damaged ranges");
  command->add_option("PATH", args.path, "Any path inside a database: a file, a type folder, the Database "
                                         "folder or the folder above it (the root and the Database folder give "
                                         "every type of the tree, a path inside a type folder that type alone)")
      ->required();
  // The parser refuses other names, which lets RunTimeline take whatever is neither json nor csv
  // as text.
  command->add_option("--format", args.format, "Output format (default: text)")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  command->add_option("--min-gap", args.minGap,
                      "A pause longer than this many seconds is a gap; shorter ones count as recorded (default: 1)")
      ->type_name("SECONDS");
  command->add_option("--stream", args.stream, "Only streams whose text holds TEXT, e.g. a camera's GUID")
      ->type_name("TEXT");
  command->add_option("--from", args.from, "Only what lies at or after TIME")->type_name("TIME");
  command->add_option("--to", args.to, "Only what lies at or before TIME")->type_name("TIME");
  command->add_flag("--events", args.events, "Also list the events (motion, alarm, other kinds) of the timeline files");
  AddJobsOption(*command, args.jobs);
  AddClockOptions(*command, args.clock);
  // This text spells out the JSON keys, CSV columns and exit statuses, so a change to the printers
  // or to RunTimeline's returns has to be made here too.
  command->footer(
      std::string(kTimeHelp) + "\n" + std::string(kClockOffsetHelp) +
      "\nThe overview comes from the schema file; the damaged ranges from the data files (broken chunk nodes, "
      "missing files) and the events from the timeline files. A block whose end lies before its start counts "
      "as the instant at its start.\n"
      "JSON: {\"root\", \"streams\": [{\"stream\": \"{GUID}, N\", \"first\", \"last\", \"recordedTotal\", "
      "\"gapTotal\", \"blocks\", \"reversedBlocks\", \"recorded\", \"gaps\", \"overlaps\", \"damaged\", \"events\"}], "
      "\"summary\": {\"bytesLost\", \"timeLost\"}} (the damage of every stream added up, as the check and the export "
      "count it); "
      "every range is {\"start\", \"end\", \"length\"} in microseconds with \"startText\" and \"endText\" in ISO "
      "8601 with the zone's offset ('Z' with --utc); \"events\" is null without --events. CSV: one record per range "
      "(recorded, gap, overlap, damaged, event). With --clock-offset, JSON gains \"clockOffset\" and "
      "\"clockOffsetText\" at the top and \"correctedFirst\", \"correctedLast\", \"correctedStart\", \"correctedEnd\" "
      "(each with its ...Text) beside the recorder's times; CSV gains the columns correctedStart, correctedEnd, "
      "correctedStartText, correctedEndText; text gains the corrected times beside the recorder's.\n"
      "Several types: where PATH is the root or the Database folder of a tree holding several type folders, "
      "the streams of every type are listed, type after type; each stream then carries its type 1 to 4 (JSON: "
      "\"type\"; CSV: a first column \"type\"; text: \"(type N)\") and the summary adds up all types. A type "
      "whose schema file is cut short, missing or cannot be opened is then said on standard error and counts as "
      "damage.\n"
      "Exit status: 0 when the timeline is printed; 1 when it shows damaged time; 2 for bad usage (a bad --clock-offset "
      "too); 3 when no "
      "database (or no stream matching --stream, or a schema file cut before its first record) is found at PATH.");
  return command;
}

int RunTimeline(const TimelineArgs& args, std::ostream& out, std::ostream& err) {
  timeline::Options options;
  const std::optional<std::int64_t> minGap = timeline::ParseSeconds(args.minGap);
  if (!minGap) {
    err << kProgram << ": --min-gap wants a number of seconds, not '" << args.minGap << "'\n";
    return kExitBadUsage;
  }
  options.minGap = *minGap;
  const std::optional<TimeBounds> bounds = ReadTimeBounds(args.from, args.to, kProgram, err);
  if (!bounds) return kExitBadUsage;
  const std::optional<EvidenceClock> clock = ReadClock(args.clock, kProgram, err);
  if (!clock) return kExitBadUsage;
  // A bound not given falls back to that end of kAllTime: --from alone leaves the window open
  // towards later times.
  options.window = {bounds->from.value_or(timeline::kAllTime.start), bounds->to.value_or(timeline::kAllTime.end)};
  options.stream = args.stream;

  const std::optional<db::Tree> tree = db::Tree::Open(args.path);
  if (!tree) {
    err << kProgram << ": " << args.path << ": no database found\n";
    return kExitNoDatabase;
  }
  // Each type's streams in the order of their texts, type after type. With
  // several types, a type that cannot be read is said and counts as damage;
  // the others are read.
  timeline::ReadControl control;
  control.jobs = args.jobs;
  const timeline::TreeTimeline read = timeline::BuildTreeTimeline(*tree, options, args.events, control);
  // Refers into read, as does the report built from it below, so read has to stay alive until the
  // printing is done.
  const timeline::Timeline& line = read.timeline;
  // With several types the message names the schema file, since PATH would not tell which type
  // failed.
  for (const db::Tree::Unread& unread : read.unread)
    err << kProgram << ": " << (tree->SeveralTypes() ? unread.where->schemaFile : args.path) << ": " << unread.why
        << "\n";
  const bool typeCut = !read.unread.empty();
  // The only type there is could not be read, so nothing is left to print; with several types the
  // run goes on with the others.
  if (typeCut && !tree->SeveralTypes()) return kExitNoDatabase;
  // No streams is an error only under --stream; without it an empty report is printed. This test
  // comes before the statuses below, so an unmatched filter gives kExitNoDatabase even when a type
  // was unreadable.
  if (line.streams.empty() && !options.stream.empty()) {
    err << kProgram << ": " << args.path << ": no stream matches '" << options.stream << "'\n";
    return kExitNoDatabase;
  }
  const TimelineReport report{tree->root, line, args.events, tree->SeveralTypes(), *clock};
  if (args.format == "json")
    PrintTimelineJson(report, out);
  else if (args.format == "csv")
    PrintTimelineCsv(report, out);
  else
    PrintTimelineText(report, out);
  out.flush();
  // As the check and the export: damage found is something found.
  if (typeCut) return kExitSomethingFound;
  // One damaged range in one stream is enough.
  for (const timeline::StreamTimeline& stream : line.streams)
    if (!stream.damaged.empty()) return kExitSomethingFound;
  return 0;
}

}  // namespace merovin
