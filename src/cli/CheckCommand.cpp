/*
 * Runs the whole-database check from the command line and prints its findings as text, CSV or
 * JSON. AddCheckCommand binds the arguments to a CheckOptions, which RunCheck later reads to open
 * the tree and start the check. Findings are written while the check runs instead of being
 * collected, so the printer has to be called in the order Begin, Print for each finding, End. The
 * exit status comes from the summary, not from what was printed.
 */
#include "cli/CheckCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "check/CheckText.h"
#include "check/Checker.h"
#include "cli/Cli.h"
#include "cli/Jobs.h"
#include "cli/Printers.h"
#include "records/ValueForms.h"

namespace merovin {
namespace {

using Json = nlohmann::ordered_json;
using check::Finding;

// The replace handler puts U+FFFD where a string, such as a file path, is not valid UTF-8; the
// default handler would throw and break off the output. The indent of -1 keeps each value on one
// line.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string BlockIdText(const Finding& f) { return f.blockId ? FormatBlockId(*f.blockId) : std::string(); }

std::string CheckTable() {
  std::string text = "Checks (id, severity, what it finds):\n";
  for (const check::CheckInfo& info : check::AllChecks()) {
    text += "  " + std::string(info.id);
    // Pads the id to a column of 26, with at least one blank after a longer id: "data.next-link"
    // has 14 characters and gets 12 blanks.
    text += std::string(info.id.size() < 26 ? 26 - info.id.size() : 1, ' ');
    // Severity names must not exceed 9 characters, or the unsigned subtraction would wrap to a
    // huge count; "warning" has 7 and gets 2 blanks.
    text += std::string(check::SeverityName(info.severity)) + std::string(9 - check::SeverityName(info.severity).size(), ' ');
    text += std::string(info.description) + "\n";
  }
  return text;
}

// Prints each finding as it comes, in the chosen format.
class FindingPrinter {
 public:
  // With several types, each finding names its type: a "type" field in
  // JSON, a first "type" column in CSV (the text's file path names the type
  // folder).
  FindingPrinter(const std::string& format, bool errorsOnly, bool types, const EvidenceClock& clock, std::ostream& out)
      : format_(format), errorsOnly_(errorsOnly), types_(types), clock_(clock), out_(out) {}

  // The JSON object and its findings array are opened by hand so that findings can be streamed
  // into them. They stay open until End closes both.
  void Begin(const std::string& root) {
    if (format_ == "json") {
      out_ << "{\"root\":" << Dump(root);
      if (clock_.offset)
        out_ << ",\"clockOffset\":" << *clock_.offset << ",\"clockOffsetText\":" << Dump(FormatClockOffset(*clock_.offset));
      out_ << ",\n\"findings\":[";
    }
    if (format_ == "csv") out_ << (types_ ? "type," : "") << "severity,check,file,offset,blockId,message\r\n";
  }

  void Print(const Finding& f) {
    // Leaves before printed_ is raised, so a suppressed finding cannot cause a stray comma in the
    // JSON array.
    if (errorsOnly_ && f.severity != check::Severity::Error) return;
    const std::string_view severity = check::SeverityName(f.severity);
    if (format_ == "json") {
      Json j = Json::object();
      if (types_) j["type"] = f.type;
      j["severity"] = severity;
      j["check"] = f.check;
      j["file"] = f.file;
      // A missing offset or block id is written as null, so these keys are present in every
      // finding.
      j["offset"] = f.offset ? Json(*f.offset) : Json(nullptr);
      j["blockId"] = f.blockId ? Json(BlockIdText(f)) : Json(nullptr);
      j["message"] = f.message;
      // The separator goes in front of a finding, because when one is printed it is not known
      // whether another follows. Only the first gets a bare line break.
      out_ << (printed_ == 0 ? "\n" : ",\n") << Dump(j);
    } else if (format_ == "csv") {
      if (types_) out_ << f.type << ',';
      out_ << severity << ',' << f.check << ',' << CsvField(f.file) << ','
           << (f.offset ? std::to_string(*f.offset) : "") << ',' << BlockIdText(f) << ',' << CsvField(f.message)
           << "\r\n";
    } else {
      if (types_) out_ << '[' << db::TypeText(f.type) << "] ";
      out_ << severity << ' ' << f.check << ' ' << f.file;
      if (f.offset) out_ << " offset " << *f.offset;
      if (f.blockId) out_ << " block " << BlockIdText(f);
      out_ << ": " << f.message << '\n';
    }
    ++printed_;
  }

  // Closes what Begin opened. An array without findings ends as "[]" on one line. CSV gets no
  // summary, so its rows all keep the same columns.
  void End(const std::string& root, const check::CheckSummary& s) {
    if (format_ == "json") {
      Json summary{{"files", s.files},         {"bytes", s.bytes},         {"blocks", s.blocks},
                   {"errors", s.errors},       {"warnings", s.warnings},   {"infos", s.infos},
                   {"bytesLost", s.bytesLost},
                   {"timeLost", s.timeLost},   {"timeLostText", check::DurationText(s.timeLost)}};
      out_ << (printed_ == 0 ? "]" : "\n]") << ",\n\"summary\":" << Dump(summary) << "}\n";
    } else if (format_ == "text") {
      if (clock_.offset) out_ << clock_.OffsetLine() << '\n';
      out_ << check::SummaryText(root, s);
    }
    out_.flush();
  }

 private:
  // The format, clock and stream are held by reference and must outlive the printer.
  const std::string& format_;
  bool errorsOnly_;
  bool types_;
  const EvidenceClock& clock_;
  std::ostream& out_;
  std::uint64_t printed_ = 0;
};

}  // namespace

// CLI11 fills the options when the command line is parsed, after this function has returned, so
// the caller must keep them alive until then.
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options) {
  CLI::App* cmd = app.add_subcommand(
      "check",
      "Check the whole database at PATH (any path inside it): read every file, report one finding per fault");
  cmd->add_option("PATH", options.path,
                  "A database file, type folder, Database folder or the root above it: the root and the Database "
                  "folder give every type of the tree, a path inside a type folder that type alone")
      ->required();
  cmd->add_option("--format", options.format, "Output format (default: text)")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  cmd->add_flag("--errors-only", options.errorsOnly, "Print only the error findings (the summary counts all)");
  AddJobsOption(*cmd, options.jobs);
  AddClockOptions(*cmd, options.clock);
  cmd->footer(CheckTable() +
              "\nSeveral types: where PATH is the root or the Database folder of a tree holding several type "
              "folders, every type is checked; each finding then carries its type 1 to 4 (JSON: \"type\"; CSV: a "
              "first column \"type\"; text: \"[type N]\" in front; its file path names the type folder) and the summary adds up all types.\n"
              "\nTimes in the messages are ISO 8601 with the zone's offset at that instant ('Z' with --utc); with "
              "--clock-offset each recorder time is followed by \"(corrected TIME)\", the text ends with the offset "
              "and the JSON gains \"clockOffset\" (microseconds) and \"clockOffsetText\".\n"
              "\nExit status: 0 when no error was found (warnings and infos allowed); 1 when at least one error was found; "
              "2 for bad usage (a bad --clock-offset too); 3 when no database can be found at PATH.");
  return cmd;
}

int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
  // The clock is read before the tree is opened, so bad usage is reported even when PATH holds no
  // database.
  const std::optional<EvidenceClock> clock = ReadClock(options.clock, "merovin-cli check", err);
  if (!clock) return kExitBadUsage;
  const std::optional<db::Tree> tree = db::Tree::Open(options.path);
  if (!tree) {
    err << "merovin-cli: " << options.path << ": no database found (no readable schema file)\n";
    return kExitNoDatabase;
  }
  FindingPrinter printer(options.format, options.errorsOnly, tree->SeveralTypes(), *clock, out);
  const std::string& root = tree->root;
  printer.Begin(root);
  check::CheckControl control;
  control.clock = *clock;
  // The printer takes no lock around its counter and stream, so it relies on findings arriving one
  // at a time, whatever number of jobs is set.
  control.sink = [&](const Finding& f) { printer.Print(f); };
  control.jobs = options.jobs;
  if (showProgress)
    control.progress = [&](const check::CheckProgress& p) {
      // The carriage return rewrites the same line each time. Progress goes to err, which keeps
      // the report on out parseable.
      err << "\rchecking block " << p.blocksDone << " of " << p.blocksTotal << ", "
          << FormatGroupedNumber(static_cast<std::int64_t>(p.bytes)) << " bytes read" << std::flush;
    };
  const check::CheckSummary summary = check::CheckTree(*tree, control);
  // Returns to the line's start and erases the progress text before the summary is printed, so
  // that the two do not mix on a terminal.
  if (showProgress) err << "\r\033[K" << std::flush;
  printer.End(root, summary);
  // Errors hidden from or shown in the output count alike here; warnings and infos do not change
  // the status.
  return summary.errors > 0 ? kExitCheckErrors : kExitCheckClean;
}

}  // namespace merovin
