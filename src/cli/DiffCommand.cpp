/*
 * Compares two states of a database and prints the changes as JSON, CSV or text. RunDiff opens
 * both trees first, so a missing one ends the run with nothing on out, and then gives the one list
 * from live::DiffTrees to the chosen format. The exit status depends on whether that list is
 * empty, not on the format.
 */
#include "cli/DiffCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/Cli.h"
#include "cli/Printers.h"
#include "live/DatabaseDiff.h"
#include "records/ValueForms.h"

namespace merovin {
namespace {

using Json = nlohmann::ordered_json;
using live::Change;

// The -1 keeps a value on one line. With the replace handler, bytes that are not UTF-8, as a path
// may hold, become U+FFFD; the default handler would throw.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string BlockIdText(const Change& c) { return c.blockId ? FormatBlockId(*c.blockId) : std::string(); }
// An absent number becomes an empty CSV field, which keeps it apart from a real 0.
std::string Optional(const std::optional<std::uint64_t>& v) { return v ? std::to_string(*v) : std::string(); }
std::string Optional(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : std::string(); }

// A time as an integer of microseconds with its text beside it.
void TimeJson(Json& j, const char* name, const std::optional<std::int64_t>& t) {
  // Both keys are written even without a time, as null, so each change has the same set of keys.
  // For "oldStartTime" the second key is "oldStartTimeText".
  j[name] = t ? Json(*t) : Json(nullptr);
  j[std::string(name) + "Text"] = t ? Json(FormatTime(*t)) : Json(nullptr);
}

// The outer object is written by hand around changes dumped one by one, so each change sits on its
// own line and no JSON tree of the whole list is built.
void PrintJson(const DiffOptions& o, const std::vector<Change>& changes, std::ostream& out) {
  out << "{\"old\":" << Dump(o.before) << ",\"new\":" << Dump(o.after) << ",\n\"changes\":[";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const Change& c = changes[i];
    Json j = Json::object();
    j["change"] = live::ChangeName(c.kind);
    j["type"] = c.type;
    j["blockId"] = c.blockId ? Json(BlockIdText(c)) : Json(nullptr);
    j["file"] = c.file;
    j["offset"] = c.offset ? Json(*c.offset) : Json(nullptr);
    j["endOffset"] = c.endOffset ? Json(*c.endOffset) : Json(nullptr);
    TimeJson(j, "oldStartTime", c.oldStart);
    TimeJson(j, "oldEndTime", c.oldEnd);
    TimeJson(j, "newStartTime", c.newStart);
    TimeJson(j, "newEndTime", c.newEnd);
    j["message"] = c.message;
    // The separator goes before each object, so no comma is left after the last.
    out << (i == 0 ? "\n" : ",\n") << Dump(j);
  }
  Json summary = Json::object();
  // Each kind named here gets a count, 0 included. A kind left out of this list would be missing
  // from the summary, so a new one must be added.
  for (live::ChangeKind k : {live::ChangeKind::Added, live::ChangeKind::Removed, live::ChangeKind::Reused,
                             live::ChangeKind::Grown, live::ChangeKind::Changed, live::ChangeKind::Schema,
                             live::ChangeKind::LastWrite})
    summary[std::string(live::ChangeName(k))] =
        std::count_if(changes.begin(), changes.end(), [&](const Change& c) { return c.kind == k; });
  // Without changes the bracket closes on the same line and gives an empty array.
  out << (changes.empty() ? "]" : "\n]") << ",\n\"summary\":" << Dump(summary) << "}\n";
}

}  // namespace

CLI::App* AddDiffCommand(CLI::App& app, DiffOptions& options) {
  CLI::App* cmd = app.add_subcommand(
      "diff", "What changed between two states of one database (two copies, or a copy and the live tree)");
  cmd->add_option("OLD", options.before, "The earlier state: any path inside it, as for check")->required();
  cmd->add_option("NEW", options.after, "The later state")->required();
  cmd->add_option("--format", options.format, "Output format (default: text)")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  cmd->footer(
      "Changes: added, removed (block ids of one state only), reused (the same id holds another stream or start "
      "time), grown (chunks appended), changed (chunks both states hold differ: tampering or a fault), schema, "
      "lastwrite (the files' bytes).\n"
      "\nExit status: 0 when nothing changed; 1 when something did; 2 for bad usage; 3 when no database can be "
      "found at OLD or NEW.");
  return cmd;
}

int RunDiff(const DiffOptions& options, std::ostream& out, std::ostream& err) {
  std::optional<db::Tree> trees[2];
  const std::string* paths[2] = {&options.before, &options.after};
  for (int i = 0; i < 2; ++i) {
    // OLD is tried first, so when neither path holds a database only OLD is named.
    trees[i] = db::Tree::Open(*paths[i]);
    if (!trees[i]) {
      err << "merovin-cli: " << *paths[i] << ": no database found (no readable schema file)\n";
      return kExitNoDatabase;
    }
  }
  const std::vector<Change> changes = live::DiffTrees(*trees[0], *trees[1]);
  if (options.format == "json") {
    PrintJson(options, changes, out);
  } else if (options.format == "csv") {
    // The titles must keep the order of the fields written below. Times are given here as plain
    // integers, without the texts that the JSON adds. The file and the message go through
    // CsvField, since a path or a sentence may hold commas.
    out << "change,type,blockId,file,offset,endOffset,oldStartTime,oldEndTime,newStartTime,newEndTime,message\r\n";
    for (const Change& c : changes)
      out << live::ChangeName(c.kind) << ',' << c.type << ',' << BlockIdText(c) << ',' << CsvField(c.file) << ','
          << Optional(c.offset) << ',' << Optional(c.endOffset) << ',' << Optional(c.oldStart) << ','
          << Optional(c.oldEnd) << ',' << Optional(c.newStart) << ',' << Optional(c.newEnd) << ','
          << CsvField(c.message) << "\r\n";
  } else {
    // Parts that a change lacks are left out of its line; with offsets 4096 and 8192 it reads
    // "offset 4096-8192" before the message.
    for (const Change& c : changes) {
      out << live::ChangeName(c.kind);
      if (c.blockId) out << " block " << BlockIdText(c);
      out << ' ' << c.file;
      if (c.offset) out << " offset " << *c.offset;
      if (c.endOffset) out << '-' << *c.endOffset;
      out << ": " << c.message << '\n';
    }
    out << (changes.empty() ? "No change.\n" : std::to_string(changes.size()) + " changes.\n");
  }
  out.flush();
  return changes.empty() ? kExitDiffSame : kExitDiffChanged;
}

}  // namespace merovin
