#include "cli/CheckCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "check/CheckText.h"
#include "check/Checker.h"
#include "cli/Cli.h"
#include "cli/Printers.h"
#include "views/ValueForms.h"

namespace merovin {
namespace {

using Json = nlohmann::ordered_json;
using check::Finding;

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string BlockIdText(const Finding& f) { return f.blockId ? FormatBlockId(*f.blockId) : std::string(); }

std::string CheckTable() {
  std::string text = "Checks (id, severity, what it finds):\n";
  for (const check::CheckInfo& info : check::AllChecks()) {
    text += "  " + std::string(info.id);
    text += std::string(info.id.size() < 26 ? 26 - info.id.size() : 1, ' ');
    text += std::string(check::SeverityName(info.severity)) + (info.severity == check::Severity::Error ? "    " : "  ");
    text += std::string(info.description) + "\n";
  }
  return text;
}

// Prints each finding as it comes, in the chosen format.
class FindingPrinter {
 public:
  FindingPrinter(const std::string& format, bool errorsOnly, std::ostream& out)
      : format_(format), errorsOnly_(errorsOnly), out_(out) {}

  void Begin(const std::string& root) {
    if (format_ == "json") out_ << "{\"root\":" << Dump(root) << ",\n\"findings\":[";
    if (format_ == "csv") out_ << "severity,check,file,offset,blockId,message\r\n";
  }

  void Print(const Finding& f) {
    if (errorsOnly_ && f.severity != check::Severity::Error) return;
    const std::string_view severity = check::SeverityName(f.severity);
    if (format_ == "json") {
      Json j{{"severity", severity},
             {"check", f.check},
             {"file", f.file},
             {"offset", f.offset ? Json(*f.offset) : Json(nullptr)},
             {"blockId", f.blockId ? Json(BlockIdText(f)) : Json(nullptr)},
             {"message", f.message}};
      out_ << (printed_ == 0 ? "\n" : ",\n") << Dump(j);
    } else if (format_ == "csv") {
      out_ << severity << ',' << f.check << ',' << CsvField(f.file) << ','
           << (f.offset ? std::to_string(*f.offset) : "") << ',' << BlockIdText(f) << ',' << CsvField(f.message)
           << "\r\n";
    } else {
      out_ << severity << ' ' << f.check << ' ' << f.file;
      if (f.offset) out_ << " offset " << *f.offset;
      if (f.blockId) out_ << " block " << BlockIdText(f);
      out_ << ": " << f.message << '\n';
    }
    ++printed_;
  }

  void End(const std::string& root, const check::CheckSummary& s) {
    if (format_ == "json") {
      Json summary{{"files", s.files},         {"bytes", s.bytes},         {"blocks", s.blocks},
                   {"errors", s.errors},       {"warnings", s.warnings},   {"bytesLost", s.bytesLost},
                   {"timeLost", s.timeLost},   {"timeLostText", check::DurationText(s.timeLost)}};
      out_ << (printed_ == 0 ? "]" : "\n]") << ",\n\"summary\":" << Dump(summary) << "}\n";
    } else if (format_ == "text") {
      out_ << check::SummaryText(root, s);
    }
    out_.flush();
  }

 private:
  const std::string& format_;
  bool errorsOnly_;
  std::ostream& out_;
  std::uint64_t printed_ = 0;
};

}  // namespace

CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options) {
  CLI::App* cmd = app.add_subcommand(
      "check",
      "Check the whole database at PATH (any path inside it): read every file, report one finding per fault");
  cmd->add_option("PATH", options.path, "A database file, type folder, Database folder or the root above it")
      ->required();
  cmd->add_option("--format", options.format, "Output format (default: text)")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  cmd->add_flag("--errors-only", options.errorsOnly, "Print only the error findings (the summary counts all)");
  cmd->footer(CheckTable() +
              "\nExit status: 0 when no error was found (warnings allowed); 1 when at least one error was found; "
              "2 for bad usage; 3 when no database can be found at PATH.");
  return cmd;
}

int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
  const std::optional<db::Database> database = db::Database::Open(options.path);
  if (!database) {
    err << "merovin-cli: " << options.path << ": no database found (no readable schema file)\n";
    return kExitNoDatabase;
  }
  FindingPrinter printer(options.format, options.errorsOnly, out);
  const std::string& root = database->Where().root;
  printer.Begin(root);
  check::CheckControl control;
  control.sink = [&](const Finding& f) { printer.Print(f); };
  if (showProgress)
    control.progress = [&](const check::CheckProgress& p) {
      err << "\rchecking block " << p.blocksDone << " of " << p.blocksTotal << ", "
          << FormatGroupedNumber(static_cast<std::int64_t>(p.bytes)) << " bytes read" << std::flush;
    };
  const check::CheckSummary summary = check::CheckDatabase(*database, control);
  if (showProgress) err << "\r\033[K" << std::flush;
  printer.End(root, summary);
  return summary.errors > 0 ? kExitCheckErrors : kExitCheckClean;
}

}  // namespace merovin
