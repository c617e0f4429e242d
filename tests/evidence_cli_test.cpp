// The times that check, timeline and export hand on: ISO 8601 with an
// offset in every output, the same instants whatever TZ the examiner's
// machine has, "Z" with --utc, and --clock-offset adding corrected times
// beside the recorder's and changing nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "base/EvidenceTime.h"
#include "base/TypedText.h"
#include "export/Export.h"
#include "mkdb/Database.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/ZoneScope.h"

namespace merovin::test {
namespace {

using Json = nlohmann::ordered_json;

// Whether text holds, at i, the shape given: 'd' for a digit, any other
// character for itself. (Scanned by hand: GCC 12 warns inside <regex> when
// built with the sanitizers.)
bool ShapeAt(std::string_view text, std::size_t i, std::string_view shape) {
  if (i + shape.size() > text.size()) return false;
  for (std::size_t k = 0; k < shape.size(); ++k) {
    const char c = text[i + k];
    if (shape[k] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[k]) return false;
  }
  return true;
}

// The length of the ISO 8601 time at text[i] (milliseconds or microseconds,
// then Z or an offset of hours and minutes, perhaps seconds), or 0.
std::size_t IsoLengthAt(std::string_view text, std::size_t i) {
  if (!ShapeAt(text, i, "dddd-dd-ddTdd:dd:dd.ddd")) return 0;
  std::size_t n = 23;
  if (ShapeAt(text, i + n, "ddd")) n += 3;
  if (ShapeAt(text, i + n, "Z")) return n + 1;
  if (!ShapeAt(text, i + n, "+dd:dd") && !ShapeAt(text, i + n, "-dd:dd")) return 0;
  n += 6;
  return ShapeAt(text, i + n, ":dd") ? n + 3 : n;
}

bool HoldsOldTime(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (ShapeAt(text, i, "dddd/dd/dd dd:")) return true;
  return false;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> IsoTexts(const std::string& text) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (const std::size_t n = IsoLengthAt(text, i)) {
      texts.push_back(text.substr(i, n));
      i += n - 1;
    }
  return texts;
}

std::vector<std::int64_t> Instants(const std::string& text) {
  std::vector<std::int64_t> instants;
  for (const std::string& iso : IsoTexts(text)) {
    const std::optional<std::int64_t> time = ParseTimeText(iso);
    EXPECT_TRUE(time) << iso;
    instants.push_back(time.value_or(0));
  }
  return instants;
}

// A database whose check messages, timeline and export report all hold
// times: a broken node (time lost), a block whose header times differ from
// its schema record, an index entry going back in time, and pauses.
class EvidenceCli : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* zone : {"Asia/Kathmandu", "Europe/Berlin"})
      if (!ZoneInstalled(zone)) GTEST_SKIP() << zone << " is not installed";
    mkdb::Options options;
    options.streams = 1, options.blocks = 2, options.nodes = 12;
    options.gaps = true;
    options.damageKinds = {"data.broken-node", "block.time-mismatch", "index.time-backwards"};
    std::string error;
    mkdb::DatabaseSummary summary;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(db.Path(), options, summary, error)) << error;
  }

  // Every evidence output of the three commands, by name, in the zone and
  // with the extra arguments (--utc, --clock-offset).
  std::map<std::string, std::string> Outputs(const std::string& zone, const std::vector<std::string>& extra) {
    ZoneScope scope(zone);
    std::map<std::string, std::string> outputs;
    auto run = [&](std::vector<std::string> args, const std::string& name) {
      args.insert(args.end(), extra.begin(), extra.end());
      const CliRun r = RunCliIn(args);
      EXPECT_NE(r.status, 2) << name << ": " << r.err;
      outputs[name] = r.out;
    };
    for (const char* format : {"text", "json"}) run({"check", db.Path(), "--format", format}, std::string("check ") + format);
    for (const char* format : {"text", "json", "csv"})
      run({"timeline", db.Path(), "--format", format}, std::string("timeline ") + format);
    const std::string out = exports.Join(std::to_string(++exportCount));
    run({"export", db.Path(), out}, "export summary");
    outputs["report"] = ReadText(out + "/" + footage::kReportName);
    outputs["manifest"] = ReadText(out + "/" + footage::kManifestName);
    return outputs;
  }

  TempDir db, exports;
  int exportCount = 0;
};

TEST_F(EvidenceCli, EveryOutputNamesTheSameInstantsInAnyZone) {
  const auto utc = Outputs("UTC", {});
  const auto kathmandu = Outputs("Asia/Kathmandu", {});
  const auto zulu = Outputs("Asia/Kathmandu", {"--utc"});
  for (const auto& [name, text] : utc) {
    SCOPED_TRACE(name);
    if (name == "export summary") continue;  // a summary of counts, no times
    EXPECT_FALSE(HoldsOldTime(text));
    const std::vector<std::int64_t> instants = Instants(text);
    EXPECT_FALSE(instants.empty());
    EXPECT_EQ(Instants(kathmandu.at(name)), instants);
    EXPECT_EQ(Instants(zulu.at(name)), instants);
    for (const std::string& iso : IsoTexts(kathmandu.at(name))) EXPECT_TRUE(iso.ends_with("+05:45")) << iso;
    for (const std::string& iso : IsoTexts(text)) EXPECT_TRUE(iso.ends_with("+00:00")) << iso;
    for (const std::string& iso : IsoTexts(zulu.at(name))) EXPECT_TRUE(iso.ends_with("Z")) << iso;
  }
  // The check's messages carry the times of the damage.
  EXPECT_NE(kathmandu.at("check text").find("time lost 2026-"), std::string::npos);
}

// Each ISO time of the text followed by " (corrected T)", checked and cut.
std::string WithoutCorrectedText(const std::string& text, std::int64_t offset) {
  static constexpr std::string_view kMark = " (corrected ";
  std::string out;
  std::size_t at = 0;
  for (std::size_t mark = text.find(kMark); mark != std::string::npos; mark = text.find(kMark, at)) {
    const std::size_t close = text.find(')', mark + kMark.size());
    if (close == std::string::npos) break;
    const std::vector<std::string> before = IsoTexts(text.substr(at, mark - at));
    EXPECT_FALSE(before.empty());
    if (!before.empty()) {
      const std::string corrected = text.substr(mark + kMark.size(), close - mark - kMark.size());
      EXPECT_EQ(ParseTimeText(corrected), *ParseTimeText(before.back()) + offset);
    }
    out.append(text, at, mark - at);
    at = close + 1;
  }
  return out.append(text, at, std::string::npos);
}

// The JSON without the corrected siblings, the offset and the corrected
// times in its texts, after checking that each corrected time is its
// recorder time plus the offset.
Json WithoutCorrected(const Json& j, std::int64_t offset) {
  if (j.is_array()) {
    Json list = Json::array();
    for (const Json& item : j) list.push_back(WithoutCorrected(item, offset));
    return list;
  }
  if (j.is_string()) return WithoutCorrectedText(j.get<std::string>(), offset);
  if (!j.is_object()) return j;
  Json kept = Json::object();
  for (const auto& [key, value] : j.items()) {
    if (key.starts_with("corrected") && !key.ends_with("Text")) {
      std::string name = key.substr(9);
      name[0] = static_cast<char>(name[0] - 'A' + 'a');
      EXPECT_EQ(value, j.at(name).get<std::int64_t>() + offset) << key;
      EXPECT_EQ(ParseTimeText(j.at(key + "Text").get<std::string>()), value.get<std::int64_t>()) << key;
    }
    if (!key.starts_with("corrected") && !key.starts_with("clockOffset")) kept[key] = WithoutCorrected(value, offset);
  }
  return kept;
}

// The cells of a CSV line (quoted cells may hold commas).
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted)
      cells.emplace_back();
    else if (c != '\r')
      cells.back() += c;
  }
  return cells;
}

// The CSV with the columns of the names left out, lines ending in "\n".
std::string WithoutColumns(const std::string& csv, const std::vector<std::string>& names) {
  std::istringstream in(csv);
  std::string out, line;
  std::vector<bool> keep;
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = Cells(line);
    if (keep.empty())
      for (const std::string& name : cells) keep.push_back(std::find(names.begin(), names.end(), name) == names.end());
    std::string kept;
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (i >= keep.size() || keep[i]) kept += (kept.empty() ? "" : ",") + cells[i];
    out += kept + "\n";
  }
  return out;
}

std::string SourceFilesSection(const std::string& report) {
  const std::size_t start = report.find("Source files read");
  return report.substr(start, report.find("Files written") - start);
}

TEST_F(EvidenceCli, ClockOffsetAddsCorrectedTimesAndChangesNothingElse) {
  const auto plain = Outputs("Europe/Berlin", {});
  for (const char* text : {"+00:02:00", "-00:01:30", "1:00:00:00", "-00:00:00.250"}) {
    SCOPED_TRACE(text);
    const std::int64_t offset = *ParseClockOffset(text);
    const auto shifted = Outputs("Europe/Berlin", {"--clock-offset", text});
    const std::string line = EvidenceClock{false, offset}.OffsetLine();
    // JSON: the recorder's fields as they were, corrected siblings beside.
    for (const char* name : {"timeline json", "check json"}) {
      const Json j = Json::parse(shifted.at(name));
      EXPECT_EQ(j["clockOffset"], offset);
      EXPECT_EQ(j["clockOffsetText"], FormatClockOffset(offset));
      EXPECT_EQ(WithoutCorrected(j, offset), WithoutCorrected(Json::parse(plain.at(name)), 0)) << name;
    }
    EXPECT_NE(shifted.at("timeline json").find("\"correctedStartText\""), std::string::npos);
    // Text: each recorder time followed by its corrected time, and the offset said.
    for (const char* name : {"timeline text", "check text"}) {
      std::string cut = WithoutCorrectedText(shifted.at(name), offset);
      ASSERT_NE(cut.find(line + "\n"), std::string::npos) << name;
      cut.erase(cut.find(line + "\n"), line.size() + 1);
      if (std::string(name) == "timeline text") {
        // Its tables have two columns of corrected times.
        EXPECT_NE(cut.find("corrected start"), std::string::npos);
        // (first and last have theirs beside them, cut above.)
        EXPECT_EQ(Instants(cut).size(), Instants(plain.at(name)).size() * 2 - 2);
        continue;
      }
      EXPECT_EQ(cut, plain.at(name)) << name;
    }
    // CSV: the corrected columns added; the others as they were.
    const std::vector<std::string> timelineColumns{"correctedStart", "correctedEnd", "correctedStartText",
                                                   "correctedEndText"};
    EXPECT_EQ(WithoutColumns(shifted.at("timeline csv"), timelineColumns), WithoutColumns(plain.at("timeline csv"), {}));
    const std::vector<std::string> manifestColumns{"correctedTime", "correctedTimeText"};
    EXPECT_EQ(WithoutColumns(shifted.at("manifest"), manifestColumns), WithoutColumns(plain.at("manifest"), {}));
    std::istringstream manifest(shifted.at("manifest"));
    std::string header, first;
    std::getline(manifest, header);
    std::getline(manifest, first);
    EXPECT_TRUE(header.starts_with("stream,block,file,offset,time,timeText,correctedTime,correctedTimeText,"));
    const std::vector<std::string> times = IsoTexts(first);
    ASSERT_EQ(times.size(), 2u) << first;
    EXPECT_EQ(*ParseTimeText(times[1]), *ParseTimeText(times[0]) + offset);
    // The report: the offset stated, recorder times corrected, the host's
    // file times not.
    const std::string& report = shifted.at("report");
    EXPECT_NE(report.find("Clock offset:  " + FormatClockOffset(offset) + " (true time = recorder time + offset)"),
              std::string::npos);
    EXPECT_NE(report.find(", corrected 20"), std::string::npos);
    EXPECT_EQ(SourceFilesSection(report), SourceFilesSection(plain.at("report")));
  }
}

TEST_F(EvidenceCli, BadClockOffsetsAreBadUsage) {
  for (const char* command : {"check", "timeline", "export"})
    for (const char* bad : {"", "00:02", "1:24:00:00", "+00:00:60", "2 minutes", "00:00:00.1234567"}) {
      SCOPED_TRACE(std::string(command) + " '" + bad + "'");
      std::vector<std::string> args{command, db.Path()};
      if (std::string(command) == "export") args.push_back(exports.Join("bad"));
      args.insert(args.end(), {"--clock-offset", bad});
      const CliRun r = RunCliIn(args);
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find("--clock-offset wants '[+|-][D:]HH:MM:SS[.fff]'"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
  EXPECT_FALSE(std::filesystem::exists(exports.Join("bad")));
}

TEST_F(EvidenceCli, RangesTypedWithAZoneMeanTheirInstant) {
  // The same range typed in UTC and in Kathmandu's offset selects the same
  // chunks, whatever the local zone.
  const Json all = Json::parse(RunCliIn({"timeline", db.Path(), "--format", "json"}).out);
  const std::int64_t first = all["streams"][0]["first"], last = all["streams"][0]["last"];
  const std::int64_t middle = first + (last - first) / 2;
  ZoneScope zone("Europe/Berlin");
  const CliRun utc = RunCliIn({"timeline", db.Path(), "--format", "json", "--from", FormatIsoTime(middle, true)});
  const CliRun local =
      RunCliIn({"timeline", db.Path(), "--format", "json", "--from", FormatIsoTime(middle, false)});
  ZoneScope other("Asia/Kathmandu");
  const CliRun kathmandu =
      RunCliIn({"timeline", db.Path(), "--format", "json", "--from", FormatIsoTime(middle, false)});
  EXPECT_NE(utc.status, 2) << utc.err;
  EXPECT_EQ(utc.out, local.out);
  EXPECT_EQ(Json::parse(kathmandu.out)["streams"][0]["first"], Json::parse(utc.out)["streams"][0]["first"]);
  EXPECT_GE(Json::parse(utc.out)["streams"][0]["first"].get<std::int64_t>(), middle);
}

}  // namespace
}  // namespace merovin::test
