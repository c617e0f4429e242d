#include "cli/ExportCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "cli/Cli.h"
#include "export/Export.h"
#include "export/ExportText.h"
#include "views/ValueForms.h"

namespace merovin {
namespace {

constexpr int kExitIncomplete = 1;
constexpr int kExitNothing = 3;

bool AllDigits(const std::string& text, std::size_t from = 0) {
  return from < text.size() &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "yyyy" + 4 digits of the block folder and file, as FormatBlockId writes,
// or the 32-bit id as a number.
std::optional<std::uint32_t> ParseBlockArgument(const std::string& text) {
  if (!AllDigits(text) || text.size() > 10) return std::nullopt;
  if (text.size() == 8) {
    const std::uint32_t low = static_cast<std::uint32_t>(std::stoul(text.substr(0, 4)));
    const std::uint32_t high = static_cast<std::uint32_t>(std::stoul(text.substr(4)));
    return high << 16 | low;
  }
  const unsigned long long value = std::stoull(text);
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string SummaryJson(const footage::ExportSummary& s, const std::string& outDir) {
  nlohmann::ordered_json j;
  j["outDir"] = outDir;
  j["files"] = s.files;
  j["summary"] = {{"chunksExported", s.chunksExported}, {"chunksSkipped", s.chunksSkipped},
                  {"bytesExported", s.bytesExported},   {"damagedRanges", s.damagedRanges},
                  {"bytesLost", s.damagedBytes},        {"timeLost", s.timeLost},
                  {"problems", s.problems}};
  // Paths may hold bytes that are not UTF-8; each becomes U+FFFD.
  return j.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

std::optional<std::int64_t> ParseTimeArgument(const std::string& text) {
  if (AllDigits(text, text.starts_with("-") ? 1 : 0)) {
    try {
      return std::stoll(text);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  std::tm tm{};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char d1 = 0, d2 = 0, sep = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%c%2d:%2d:%2d%n", &year, &d1, &month, &d2, &day, &sep, &hour, &minute,
                  &second, &used) != 9 ||
      d1 != d2 || (d1 != '/' && d1 != '-') || (sep != ' ' && sep != 'T'))
    return std::nullopt;
  std::int64_t micros = 0;
  std::string rest = text.substr(static_cast<std::size_t>(used));
  if (!rest.empty()) {
    if (rest[0] != '.' || !AllDigits(rest, 1) || rest.size() > 7) return std::nullopt;
    rest = rest.substr(1);
    rest.resize(6, '0');
    micros = std::stoll(rest);
  }
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
  tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = second, tm.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&tm);
  if (seconds == static_cast<std::time_t>(-1) || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return std::int64_t{seconds} * 1000000 + micros;
}

CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options) {
  CLI::App* command = app.add_subcommand(
      "export",
      "Export the recorded footage of the database at PATH into OUTDIR, with a manifest, a report and "
      "SHA256SUMS");
  command->add_option("PATH", options.path, "Any path inside the database")->required();
  command->add_option("OUTDIR", options.outDir, "The folder to write; it must not lie inside the database")
      ->required();
  command->add_option("--stream", options.stream, "Only this stream: its GUID, or GUID and index (\"{GUID}, 0\")")
      ->type_name("TEXT");
  command->add_option("--block", options.block, "Only this block (its 8-digit id, as the views show it)")
      ->type_name("ID");
  command->add_option("--from", options.from,
                      "Only chunks at or after this time: microseconds, or local \"yyyy/MM/dd HH:mm:ss[.ffffff]\"")
      ->type_name("TIME");
  command->add_option("--to", options.to, "Only chunks at or before this time")->type_name("TIME");
  command->add_option("--format", options.format, "Format of the summary on standard output (default: text)")
      ->check(CLI::IsMember({"text", "json"}));
  command->add_flag("--force", options.force, "Write into an OUTDIR that is not empty, over files of the same name");
  command->footer(
      "Writes per stream the video frames ({GUID}_N.h264, .h265, .mjpeg or .bin by codec), the audio and the "
      "meta payloads, each concatenated in chain order; manifest.csv (one line per chunk, with the SHA-256 of "
      "its payload bytes, exported or skipped and why); report.txt (damage skipped and time lost, problems, "
      "every source file read with its SHA-256, size and time); SHA256SUMS over every file written.\n"
      "Progress goes to standard error when it is a terminal; a summary follows on standard output (JSON: "
      "{\"outDir\", \"files\", \"summary\": {\"chunksExported\", \"chunksSkipped\", \"bytesExported\", "
      "\"damagedRanges\", \"bytesLost\", \"timeLost\", \"problems\"}}, bytesLost and timeLost as the check and the "
      "timeline count them).\n"
      "Exit status: 0 everything asked for was exported; 1 something was skipped or found (damage, bad sizes, a looping chain) or "
      "could not be written; 2 bad usage (also an OUTDIR that is not empty without --force, or inside the "
      "database); 3 no database, or nothing matching, at PATH.");
  return command;
}

int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err, bool progressToTerminal) {
  footage::ExportRequest request;
  request.source = options.path;
  request.outDir = options.outDir;
  request.stream = options.stream;
  request.force = options.force;
  auto bad = [&](const std::string& what) {
    err << "merovin-cli export: " << what << "\n";
    return kExitBadUsage;
  };
  if (!options.block.empty() && !(request.block = ParseBlockArgument(options.block)))
    return bad("bad --block '" + options.block + "'");
  if (!options.from.empty() && !(request.from = ParseTimeArgument(options.from)))
    return bad("bad --from time '" + options.from + "'");
  if (!options.to.empty() && !(request.to = ParseTimeArgument(options.to)))
    return bad("bad --to time '" + options.to + "'");

  footage::ProgressFn progress;
  if (progressToTerminal) {
    progress = [&err](const footage::ExportProgress& p) {
      const std::uint64_t percent = p.total ? p.done * 100 / p.total : 100;
      err << "\rexport: block " << FormatBlockId(p.block) << ", " << percent << "% of " << p.total << " bytes   "
          << std::flush;
    };
  }
  const footage::ExportSummary summary = footage::ExportFootage(request, progress);
  if (progressToTerminal) err << "\n";

  using footage::ExportStatus;
  switch (summary.status) {
    case ExportStatus::NoDatabase:
    case ExportStatus::NothingMatches:
      err << "merovin-cli export: " << summary.message << "\n";
      return kExitNothing;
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
  if (summary.status == ExportStatus::WriteFailed) {
    err << "merovin-cli export: " << summary.message << "\n";
    return kExitIncomplete;
  }
  return summary.Incomplete() ? kExitIncomplete : 0;
}

}  // namespace merovin
