// The printers of merovin-cli timeline. Text and CSV print the same rows, one
// per range; JSON nests them per stream.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/Printers.h"
#include "cli/TimelineCommand.h"
#include "base/EvidenceTime.h"
#include "records/ValueForms.h"
#include "timeline/TimeText.h"

namespace merovin {
namespace {

using timeline::StreamTimeline;
using timeline::TimeRange;

// One range of a stream as the text and CSV printers show it.
struct RangeRow {
  // Points at a string literal set in RowsOf, so the row owns nothing here and may be copied
  // freely.
  const char* what;
  TimeRange time;
  // Empty for recorded, gap and overlap rows.
  std::string kind;  // an event's kind, a damage's reason
  // Set for damaged and event rows only. Being optional, it keeps a block numbered 0 apart from no
  // block; of all the rows, only damaged ones also name a file.
  std::optional<std::uint32_t> blockId;
  std::string file;
};

// The rows are grouped by what they are, not merged by time: two recorded ranges with a gap
// between them come out as recorded, recorded, gap. Both printers rely on this one order.
std::vector<RangeRow> RowsOf(const StreamTimeline& s, bool events) {
  std::vector<RangeRow> rows;
  for (const TimeRange& r : s.recorded) rows.push_back({"recorded", r, "", std::nullopt, ""});
  for (const TimeRange& r : s.gaps) rows.push_back({"gap", r, "", std::nullopt, ""});
  for (const TimeRange& r : s.overlaps) rows.push_back({"overlap", r, "", std::nullopt, ""});
  for (const timeline::DamagedTime& d : s.damaged)
    rows.push_back({"damaged", d.time, timeline::ReasonText(d.reason), d.blockId, d.file});
  if (events)
    for (const timeline::Event& e : s.events)
      rows.push_back({"event", e.time, timeline::KindText(e.recType), e.blockId, ""});
  return rows;
}

// The time's ISO text, or the raw microseconds where it has none.
std::string TimeOrRaw(const EvidenceClock& clock, std::int64_t time) {
  std::string text = clock.Iso(time);
  // Keeps the start and end cells of the text table from ever being blank.
  return text.empty() ? std::to_string(time) : text;
}

// Gives null, not an empty string, where the clock has no ISO text; the callers write the raw
// number under a key of its own beside it.
nlohmann::ordered_json TimeJson(const EvidenceClock& clock, std::int64_t time) {
  const std::string text = clock.Iso(time);
  return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

// With a clock offset, "correctedName" and "correctedNameText" beside the
// recorder's time (null where there is none).
void AddCorrected(nlohmann::ordered_json& j, const EvidenceClock& clock, const std::string& name,
                  std::optional<std::int64_t> recorder) {
  // Without an offset the keys are left out altogether; with one, both are there even if null, so
  // the objects of a report keep one shape.
  if (!clock.offset) return;
  const std::string key = "corrected" + name;
  // Both keys are set to null first, so that either way out below (no recorder's time, or no
  // corrected one) leaves them valid and in their place in the output.
  j[key] = nullptr;
  j[key + "Text"] = nullptr;
  if (!recorder) return;
  if (const std::optional<std::int64_t> corrected = clock.Corrected(*recorder)) {
    j[key] = *corrected;
    j[key + "Text"] = TimeJson(clock, *corrected);
  }
}

// The ordered type prints keys in the order they were added, so the reason, kind and other keys
// that StreamJson adds to the result follow the times.
nlohmann::ordered_json RangeJson(const EvidenceClock& clock, const TimeRange& r) {
  nlohmann::ordered_json j{{"start", r.start},
                           {"end", r.end},
                           {"length", r.Length()},
                           {"startText", TimeJson(clock, r.start)},
                           {"endText", TimeJson(clock, r.end)}};
  AddCorrected(j, clock, "Start", r.start);
  AddCorrected(j, clock, "End", r.end);
  return j;
}

nlohmann::ordered_json RangesJson(const EvidenceClock& clock, const std::vector<TimeRange>& ranges) {
  // Starts as an array because a default value would print as null: a stream without gaps shows
  // [].
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TimeRange& r : ranges) list.push_back(RangeJson(clock, r));
  return list;
}

nlohmann::ordered_json StreamJson(const StreamTimeline& s, bool events, bool types, const EvidenceClock& clock) {
  nlohmann::ordered_json j;
  if (types) j["type"] = s.type;
  j["stream"] = s.text;
  // Guards each use of First and Last below, which are asked only of a stream that has something
  // in it.
  const bool any = !s.Empty();
  // The explicit JSON type gives both arms a common type, which turns nullptr into a JSON null.
  j["first"] = any ? nlohmann::ordered_json(s.First()) : nullptr;
  j["firstText"] = any ? TimeJson(clock, s.First()) : nullptr;
  j["last"] = any ? nlohmann::ordered_json(s.Last()) : nullptr;
  j["lastText"] = any ? TimeJson(clock, s.Last()) : nullptr;
  // An empty optional still writes the corrected keys, as null.
  AddCorrected(j, clock, "First", any ? std::optional(s.First()) : std::nullopt);
  AddCorrected(j, clock, "Last", any ? std::optional(s.Last()) : std::nullopt);
  j["recordedTotal"] = timeline::TotalLength(s.recorded);
  j["gapTotal"] = timeline::TotalLength(s.gaps);
  j["blocks"] = s.blocks.size();
  j["reversedBlocks"] = s.reversedBlocks;
  j["recorded"] = RangesJson(clock, s.recorded);
  j["gaps"] = RangesJson(clock, s.gaps);
  j["overlaps"] = RangesJson(clock, s.overlaps);
  nlohmann::ordered_json damaged = nlohmann::ordered_json::array();
  for (const timeline::DamagedTime& d : s.damaged) {
    nlohmann::ordered_json r = RangeJson(clock, d.time);
    r["reason"] = timeline::ReasonText(d.reason);
    r["blockId"] = FormatBlockId(d.blockId);
    r["file"] = d.file;
    // With these two reasons there is no place in a file to point at, so the offset is null and
    // not a 0 that would read as the file's start.
    const bool noFile = d.reason == timeline::DamageReason::MissingDataFile ||
                        d.reason == timeline::DamageReason::UnreadableFile;
    r["offset"] = noFile ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(d.offset);
    r["bytes"] = d.bytes;
    damaged.push_back(std::move(r));
  }
  j["damaged"] = std::move(damaged);
  if (events) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const timeline::Event& e : s.events) {
      nlohmann::ordered_json r = RangeJson(clock, e.time);
      r["kind"] = timeline::KindText(e.recType);
      r["recType"] = e.recType;
      r["blockId"] = FormatBlockId(e.blockId);
      list.push_back(std::move(r));
    }
    j["events"] = std::move(list);
  } else {
    // Null says the events were not asked for; an empty array says they were and there are none.
    j["events"] = nullptr;
  }
  return j;
}

// Goes over the lines twice, first for the width of each column, then to write them. With
// "recorded" (8) the widest cell of a column, "gap" gets 8 - 3 + 2 = 7 spaces after it.
void PrintAligned(const std::vector<std::vector<std::string>>& lines, std::ostream& out) {
  std::vector<std::size_t> widths;
  for (const auto& line : lines) {
    // Lines may differ in length: the list of widths only grows, and new columns start at 0.
    widths.resize(std::max(widths.size(), line.size()));
    // Counted in code points, not bytes, so a two-byte letter in a file name takes one place.
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(line[c]));
  }
  for (const auto& line : lines) {
    std::string text = "  ";
    for (std::size_t c = 0; c < line.size(); ++c) {
      text += line[c];
      // The unsigned subtraction cannot wrap, as the width is the maximum over this very cell too.
      // Empty cells at the end of a line still add padding, which is trimmed below.
      if (c + 1 < line.size()) text += std::string(widths[c] - DisplayWidth(line[c]) + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
  }
}

}  // namespace

void PrintTimelineJson(const TimelineReport& report, std::ostream& out) {
  nlohmann::ordered_json j;
  j["root"] = report.root;
  if (report.clock.offset) {
    j["clockOffset"] = *report.clock.offset;
    j["clockOffsetText"] = FormatClockOffset(*report.clock.offset);
  }
  // Set before the loop, so a report without streams has an empty array and not a missing key.
  j["streams"] = nlohmann::ordered_json::array();
  for (const StreamTimeline& s : report.timeline.streams)
    j["streams"].push_back(StreamJson(s, report.events, report.types, report.clock));
  const timeline::DamageTotals damage = timeline::TotalDamage(report.timeline.streams);
  j["summary"] = {{"bytesLost", damage.bytesLost}, {"timeLost", damage.timeLost}};
  // Paths may hold bytes that are not UTF-8; each becomes U+FFFD.
  out << j.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void PrintTimelineCsv(const TimelineReport& report, std::ostream& out) {
  const EvidenceClock& clock = report.clock;
  // The titles must stay in step with the fields array below. The optional columns stand at the
  // two ends, so the ten between them keep their order whichever options are on.
  out << (report.types ? "type," : "") << "stream,what,start,end,length,startText,endText,kind,blockId,file"
      << (clock.offset ? ",correctedStart,correctedEnd,correctedStartText,correctedEndText" : "") << "\r\n";
  for (const StreamTimeline& s : report.timeline.streams)
    for (const RangeRow& row : RowsOf(s, report.events)) {
      if (report.types) out << s.type << ',';
      // A time without ISO text leaves its cell empty here, unlike in the text table, because the
      // raw microseconds have columns of their own.
      const std::string fields[] = {s.text,
                                    row.what,
                                    std::to_string(row.time.start),
                                    std::to_string(row.time.end),
                                    std::to_string(row.time.Length()),
                                    clock.Iso(row.time.start),
                                    clock.Iso(row.time.end),
                                    row.kind,
                                    row.blockId ? FormatBlockId(*row.blockId) : "",
                                    row.file};
      for (std::size_t f = 0; f < std::size(fields); ++f) out << (f ? "," : "") << CsvField(fields[f]);
      if (clock.offset) {
        // The corrected start and end, then their texts.
        std::string times[2], texts[2];
        // Takes the start at 0 and the end at 1. A time that cannot be corrected leaves its number
        // and text empty, while the commas are still written, so each record keeps its four extra
        // columns.
        for (int i = 0; i < 2; ++i)
          if (const std::optional<std::int64_t> t = clock.Corrected(i ? row.time.end : row.time.start)) {
            times[i] = std::to_string(*t);
            texts[i] = clock.Iso(*t);
          }
        out << ',' << times[0] << ',' << times[1] << ',' << texts[0] << ',' << texts[1];
      }
      out << "\r\n";
    }
}

void PrintTimelineText(const TimelineReport& report, std::ostream& out) {
  const EvidenceClock& clock = report.clock;
  out << "Database: " << report.root << '\n';
  if (clock.offset) out << clock.OffsetLine() << '\n';
  for (const StreamTimeline& s : report.timeline.streams) {
    out << '\n' << "Stream " << s.text;
    if (report.types) out << " (" << db::TypeText(s.type) << ")";
    out << ": " << s.blocks.size() << " blocks";
    if (s.reversedBlocks) out << " (" << s.reversedBlocks << " ending before they start)";
    out << '\n';
    // Has to come before First and Last are used; such a stream gets neither totals nor a table.
    if (s.Empty()) {
      out << "  nothing recorded\n";
      continue;
    }
    out << "  first " << clock.Text(s.First()) << ", last " << clock.Text(s.Last()) << '\n'
        << "  recorded " << timeline::FormatLength(timeline::TotalLength(s.recorded)) << ", gaps "
        << timeline::FormatLength(timeline::TotalLength(s.gaps)) << " in " << s.gaps.size() << ", overlaps "
        << s.overlaps.size() << ", damaged " << s.damaged.size();
    if (report.events) out << ", events " << s.events.size();
    out << '\n';
    // The titles are the first line of the same table, so they count towards the column widths.
    std::vector<std::vector<std::string>> lines{{"what", "start", "end", "length", "kind", "block", "file"}};
    // Position 3 is just after what, start and end. The rows below insert their two cells at the
    // same place, and the two must move together.
    if (clock.offset) lines[0].insert(lines[0].begin() + 3, {"corrected start", "corrected end"});
    for (const RangeRow& row : RowsOf(s, report.events)) {
      lines.push_back({row.what, TimeOrRaw(clock, row.time.start), TimeOrRaw(clock, row.time.end),
                       timeline::FormatLength(row.time.Length()), row.kind,
                       row.blockId ? FormatBlockId(*row.blockId) : "", row.file});
      if (clock.offset)
        lines.back().insert(lines.back().begin() + 3,
                            {clock.CorrectedText(row.time.start), clock.CorrectedText(row.time.end)});
    }
    PrintAligned(lines, out);
  }
  // Added up over all the streams, those without a table included; the JSON summary uses the same
  // sum.
  const timeline::DamageTotals damage = timeline::TotalDamage(report.timeline.streams);
  out << "\nDamage: " << FormatGroupedNumber(static_cast<std::int64_t>(damage.bytesLost)) << " bytes lost, "
      << timeline::FormatLength(damage.timeLost) << " of recording lost\n";
}

}  // namespace merovin
