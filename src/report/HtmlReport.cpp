/*
 * Turns a gathered Report into one HTML page held in a string. The entry function writes the page
 * head with its inline style, then calls one section function after another; each appends to the
 * same Html buffer, so the order of calls is the order on the page. Table rows travel as plain
 * strings whose first two bytes may mark the kind of a cell, and the buffer turns that mark into a
 * class of the style sheet. Element, fact and cell text is escaped as it enters the buffer, so the
 * sections hand it over unescaped.
 */
#include "report/HtmlReport.h"

#include <algorithm>
#include <initializer_list>

#include "check/CheckText.h"
#include "records/ValueForms.h"
#include "report/Markup.h"
#include "report/TimelineSvg.h"

namespace merovin::report {
namespace {


// The class names here must match those that Table picks from the cell marks and those that
// callers give to Element; a name changed on one side only loses its look without an error. The
// pre-wrap of the notes class keeps the examiner's line breaks, and the table-header-group rule
// lets a table that runs over several printed pages repeat its head on each.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10.5pt; color: #111; margin: 2em; }
h1 { font-size: 17pt; margin-bottom: 0.2em; }
h2 { font-size: 13pt; border-bottom: 1px solid #999; margin-top: 1.6em; }
table { border-collapse: collapse; margin: 0.4em 0 1em 0; }
th, td { border: 1px solid #bbb; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #eef0f4; }
td.n { text-align: right; white-space: nowrap; }
td.t { white-space: nowrap; }
.hash, .path { font-family: "DejaVu Sans Mono", monospace; font-size: 9pt; word-break: break-all; }
.error { color: #a00; font-weight: bold; }
.warning { color: #a60; }
.notes { white-space: pre-wrap; }
svg.timeline { max-width: 100%; height: auto; }
@page { size: A4; margin: 15mm; }
@media print {
  body { margin: 0; font-size: 9pt; }
  h2 { break-after: avoid; }
  tr, svg { break-inside: avoid; }
  thead { display: table-header-group; }
}
)";

// A database of a million blocks would give a report of hundreds of
// megabytes: its block list stops here (the timeline and the check cover all).
constexpr std::size_t kMaxListedBlocks = 20000;

// An append-only buffer for the page. Each method writes whole elements except Raw, which the
// caller must use in balanced pairs, as HtmlReport does for the head and body.
class Html {
 public:
  // The one way in without escaping, for markup that is already finished. Text from outside must
  // go through Escape before it comes here.
  void Raw(const std::string& text) { out_ += text; }
  // Only the text is escaped. The tag and class go in as they are, so they must be literals of the
  // program; a null class leaves the attribute out.
  void Element(const char* tag, const std::string& text, const char* cls = nullptr) {
    out_ += std::string("<") + tag + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + Escape(text) + "</" +
            tag + ">\n";
  }
  // A table of rows; a cell text starting with "\x01n" is a number
  // (aligned right), "\x01h" a hash or path (monospace), "\x01t" a time
  // (never broken), "\x01r"/"\x01w"
  // an error or warning.
  // Widths (when given) are shares of the page, one per column: a long
  // path or hash then wraps in its own column instead of squeezing others.
  void Table(std::initializer_list<const char*> head, const std::vector<std::vector<std::string>>& rows,
             std::initializer_list<const char*> widths = {}) {
    // Widths are shares of the page, so they mean something only when the table itself fills it.
    // Without widths the browser sizes the table by its content.
    out_ += widths.size() ? "<table width=\"100%\"><thead><tr>" : "<table><thead><tr>";
    // Walks beside the heads. When there are fewer widths than heads, the remaining columns get a
    // plain head cell instead of a read past the end of the list.
    const char* const* width = widths.begin();
    for (const char* h : head) {
      out_ += width != widths.end() ? std::string("<th width=\"") + *width++ + "\">" : std::string("<th>");
      // Heads are written unescaped, so they must be literals free of markup characters.
      out_ += std::string(h) + "</th>";
    }
    out_ += "</tr></thead><tbody>\n";
    for (const std::vector<std::string>& row : rows) {
      out_ += "<tr>";
      for (const std::string& cell : row) {
        // The mark is two bytes, so a shorter cell is plain text. An empty cell also lands in the
        // other branch and still gives its td, which keeps the columns in line.
        if (cell.size() >= 2 && cell[0] == '\x01') {
          // A second byte other than n, h, t or r falls through to warning, so a new kind of mark
          // needs its own case here and its own class in the style.
          const char* cls = cell[1] == 'n'   ? "n"
                            : cell[1] == 'h' ? "hash"
                            : cell[1] == 't' ? "t"
                            : cell[1] == 'r' ? "error"
                                             : "warning";
          // The mark is cut off before escaping; otherwise its control byte would show as a
          // replacement character. For example, the cell made by Number(5) reaches the page as a
          // plain 5 in a right-aligned cell.
          out_ += std::string("<td class=\"") + cls + "\">" + Escape(cell.substr(2)) + "</td>";
        } else {
          out_ += "<td>" + Escape(cell) + "</td>";
        }
      }
      out_ += "</tr>\n";
    }
    out_ += "</tbody></table>\n";
  }
  // Two columns: a name and its value.
  void Facts(const std::vector<std::pair<std::string, std::string>>& facts) {
    out_ += "<table>";
    for (const auto& [name, value] : facts)
      out_ += "<tr><th>" + Escape(name) + "</th><td>" + Escape(value) + "</td></tr>\n";
    out_ += "</table>\n";
  }
  // Gives a changeable reference so that HtmlReport can move the finished text out.
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// The mark goes in front of the grouped digits, so the result is a cell for Table only. In Facts
// or Element the mark would be printed as text.
std::string Number(std::uint64_t n) { return "\x01n" + FormatGroupedNumber(static_cast<std::int64_t>(n)); }
std::string Mono(const std::string& text) { return "\x01h" + text; }

// For file times, which may be missing. They use the clock's Iso form, while recorder times in the
// other sections go through its Text form.
std::string HostTime(const Report& r, const std::optional<std::int64_t>& t) { return t ? r.clock.Iso(*t) : "unknown"; }

void CaseSection(Html& h, const Report& r) {
  std::vector<std::pair<std::string, std::string>> facts = {
      {"Case", r.caseFields.caseText.empty() ? "(not given)" : r.caseFields.caseText},
      {"Examiner", r.caseFields.examiner.empty() ? "(not given)" : r.caseFields.examiner},
      {"Report made", r.clock.Iso(r.madeAt)},
      {"Tool", r.tool + " (" + r.version + ")"},
      {"Command line", r.commandLine},
      {"Times", std::string("ISO 8601 with their offset from UTC") + (r.clock.utc ? ", in UTC" : ", in local time")},
  };
  // The offset row appears only when the examiner stated one, since its absence means that no
  // correction was made to the recorder times.
  if (r.clock.offset)
    facts.emplace_back("Recorder clock offset",
                       FormatClockOffset(*r.clock.offset) +
                           ", as stated by the examiner: true time = recorder time + offset. Each recorder time "
                           "is followed by its corrected time. File times of the host are not corrected.");
  h.Element("h2", "Case");
  h.Facts(facts);
  // Notes stand outside the facts table, in an element of the notes class, because they may run
  // over many lines.
  if (!r.caseFields.notes.empty()) {
    h.Element("h3", "Notes");
    h.Element("div", r.caseFields.notes, "notes");
  }
}

// One row a file: its path, size, modification time and SHA-256.
std::vector<std::vector<std::string>> FileRows(const Report& r, const std::vector<FileEntry>& files) {
  std::vector<std::vector<std::string>> rows;
  // An empty hash means that the file was not read to its end, so the reason takes the place of
  // the hash and is marked as an error. A deleted file that could be read keeps its hash and gets
  // a suffix.
  for (const FileEntry& f : files)
    rows.push_back({Mono(f.path), Number(f.size), HostTime(r, f.modified),
                    f.sha256.empty() ? "\x01r" "not read: " + f.error : Mono(f.sha256) + (f.deleted ? " (deleted)" : "")});
  return rows;
}

void SourceSection(Html& h, const Report& r) {
  const SourceInfo& s = r.source;
  h.Element("h2", "Source");
  std::vector<std::pair<std::string, std::string>> facts = {{"Database root", s.root}};
  // The image is tested as well as the flag because DescribeSource can stop on cancellation before
  // any image file was described, with inImage already set.
  if (s.inImage && s.image) {
    facts.emplace_back("Disk image", s.image->path);
    facts.emplace_back("Image format", s.imageFormat);
    // An image in several files gives each of them in a table of its own.
    if (s.segments.size() <= 1) {
      facts.emplace_back("Image file size", FormatGroupedNumber(static_cast<std::int64_t>(s.image->size)) + " bytes");
      facts.emplace_back("Image file modified", HostTime(r, s.image->modified));
      facts.emplace_back("Image file SHA-256", s.image->sha256.empty() ? "not read: " + s.image->error : s.image->sha256);
    } else {
      facts.emplace_back("Image files", std::to_string(s.segments.size()) + " segments, listed below");
    }
    facts.emplace_back("Media size", FormatGroupedNumber(static_cast<std::int64_t>(s.mediaSize)) + " bytes");
    // Three outcomes: no value means that the stored hashes were not checked, which must not read
    // like a mismatch; true and false tell whether they match the media. The hash text is added
    // only when there was a check.
    facts.emplace_back("Stored hashes",
                       !s.imageVerified ? "not checked"
                                        : (*s.imageVerified ? "match the media (" : "DO NOT match the media (") +
                                              s.imageHashes + ")");
    facts.emplace_back("Volume", s.volume);
    facts.emplace_back("Path in volume", s.inside);
  }
  h.Facts(facts);
  // The same limit as above: with one image file its size, time and hash are in the facts, with
  // two or more they are in this table, so they appear once.
  if (s.inImage && s.segments.size() > 1) {
    h.Element("h3", "Image segments (" + std::to_string(s.segments.size()) + ")");
    h.Table({"File", "Bytes", "Modified", "SHA-256"}, FileRows(r, s.segments), {"38%", "9%", "23%", "30%"});
  }
  h.Element("h3", "Files read (" + std::to_string(s.files.size()) + ")");
  // Stands before the table so that the reader knows that the list is incomplete before relying on
  // it. The count in the heading is that of the listed files.
  if (s.filesCut) h.Element("p", "More files lie in the tree than are listed here.", "warning");
  h.Table({"File", "Bytes", "Modified", "SHA-256"}, FileRows(r, s.files), {"38%", "9%", "23%", "30%"});
}

void DatabaseSection(Html& h, const Report& r) {
  h.Element("h2", "Database");
  std::vector<std::vector<std::string>> types;
  for (const db::Database* d : r.types) {
    const db::Location& w = d->Where();
    types.push_back({Mono(w.Relative(w.typeFolder)), Number(d->Blocks().size()), Number(d->Streams().size())});
  }
  // Types that could not be read share the table with the others. Their two empty cells keep the
  // row as wide as the head.
  for (const std::string& u : r.unreadTypes) types.push_back({"\x01r" + u, "", ""});
  h.Table({"Type folder", "Blocks", "Streams"}, types);
  h.Element("h3", "Blocks");
  std::vector<std::vector<std::string>> blocks;
  std::size_t all = 0;
  // Counted over all types before listing, so that the notice can give the full number while the
  // loop below stops at the limit.
  for (const db::Database* d : r.types) all += d->Blocks().size();
  if (all > kMaxListedBlocks)
    h.Element("p", "Only the first " + std::to_string(kMaxListedBlocks) + " of " + std::to_string(all) +
                       " block records are listed; the timeline above the check and the timeline cover them all.", "warning");
  for (const db::Database* d : r.types) {
    for (const db::SchemaEntry& b : d->Blocks()) {
      // The limit is shared by all types, in their order. With 15,000 blocks in the first type and
      // 8,000 in the second, the first is listed whole and the second gives 5,000. The break
      // leaves only the inner loop, but each later type then stops at its first block.
      if (blocks.size() >= kMaxListedBlocks) break;
      std::vector<std::string> row = {FormatBlockId(b.id), FormatStreamId(b.stream.guid, b.stream.index),
                                      r.clock.Text(b.startTime), r.clock.Text(b.endTime),
                                      timeline::KindsText(b.recType)};
      // The type column is there only when there is more than one type. The same test picks the
      // head below, and both must change together or the cells shift against their heads.
      if (r.types.size() > 1) row.insert(row.begin(), db::TypeText(d->Where().type));
      blocks.push_back(std::move(row));
    }
  }
  if (r.types.size() > 1) h.Table({"Type", "Block", "Stream", "Start", "End", "Kinds"}, blocks);
  else h.Table({"Block", "Stream", "Start", "End", "Kinds"}, blocks);
}

void CheckSection(Html& h, const Report& r) {
  const check::CheckSummary& s = r.check;
  h.Element("h2", "Check");
  h.Facts({{"Files read", FormatGroupedNumber(static_cast<std::int64_t>(s.files)) + " (" +
                              FormatGroupedNumber(static_cast<std::int64_t>(s.bytes)) + " bytes)"},
           {"Blocks", std::to_string(s.blocks)},
           {"Findings", std::to_string(s.errors) + " errors, " + std::to_string(s.warnings) + " warnings, " +
                            std::to_string(s.infos) + " infos"},
           {"Lost", FormatGroupedNumber(static_cast<std::int64_t>(s.bytesLost)) + " bytes, " +
                        check::DurationText(s.timeLost) + " of recording"}});
  if (s.cancelled) h.Element("p", "The check was stopped before its end.", "error");
  const std::uint64_t total = s.errors + s.warnings + s.infos;
  // The summary counts each finding, while the list holds only those that Gather kept. With 12
  // errors and 30 warnings counted but 40 findings kept, the total of 42 brings up this notice.
  if (total > r.findings.size())
    h.Element("p", "Only the first " + std::to_string(r.findings.size()) + " findings are listed.", "warning");
  std::vector<std::vector<std::string>> rows;
  for (const check::Finding& f : r.findings) {
    const std::string_view severity = check::SeverityName(f.severity);
    // Infos get no mark and appear as plain cells; errors and warnings take the colour of their
    // class.
    const char* mark = f.severity == check::Severity::Error ? "\x01r" : f.severity == check::Severity::Warning ? "\x01w" : "";
    // Offset and block are tested for presence, not for being zero, so a finding at offset 0 still
    // shows its 0. A missing one leaves an empty cell.
    rows.push_back({mark + std::string(severity), std::string(f.check), Mono(f.file),
                    f.offset ? Number(*f.offset) : "", f.blockId ? FormatBlockId(*f.blockId) : "", f.message});
  }
  if (!rows.empty())
    h.Table({"Severity", "Check", "File", "Offset", "Block", "Message"}, rows, {"8%", "15%", "25%", "8%", "8%", "36%"});
}

void TimelineSection(Html& h, const Report& r, std::string_view pictureMark) {
  h.Element("h2", "Timeline");
  std::vector<std::vector<std::string>> rows;
  for (const StreamTimes& t : r.streams) {
    // A stream without blocks has no first or last time and leaves those cells empty. Damaged time
    // above zero is marked as an error, which replaces the number mark, as a cell carries just
    // one.
    rows.push_back({t.text, Number(t.blocks), t.first ? r.clock.Text(*t.first) : "", t.last ? r.clock.Text(*t.last) : "",
                    "\x01n" + check::DurationText(t.recorded), "\x01n" + check::DurationText(t.missing),
                    (t.damaged > 0 ? "\x01r" : "\x01n") + check::DurationText(t.damaged)});
    if (r.types.size() > 1) rows.back().insert(rows.back().begin(), db::TypeText(t.type));
  }
  if (r.types.size() > 1)
    h.Table({"Type", "Stream", "Blocks", "First", "Last", "Recorded", "Missing", "Damaged"}, rows);
  else
    h.Table({"Stream", "Blocks", "First", "Last", "Recorded", "Missing", "Damaged"}, rows);
  h.Element("p", "Missing: gaps of more than one second between recorded time. Damaged: recorded time whose "
                 "footage cannot be read back. The axis below is in the local time of the machine that made the "
                 "report.");
  // The SVG is markup already and goes in raw. A picture mark goes through Element and is escaped,
  // so a writer that looks for it should choose one that Escape leaves unchanged, without an
  // ampersand, quote or control character.
  if (pictureMark.empty()) h.Raw(TimelineSvg(r.lanes, kPictureWidth));
  else h.Element("p", std::string(pictureMark));
}

void ExportSection(Html& h, const ExportInfo& e) {
  h.Element("h2", "Export");
  // The manifest counts and the hash of the sums file are shown only when their file was read.
  // Otherwise the zero counts or the empty hash would pass for results.
  h.Facts({{"Folder", e.folder},
           {"Manifest", e.manifestRead ? std::to_string(e.chunksExported) + " chunks exported, " +
                                             std::to_string(e.chunksSkipped) + " skipped"
                                       : "not read"},
           {"SHA256SUMS SHA-256", e.sumsRead ? e.sumsSha256 : "not read"},
           {"Files listed", std::to_string(e.files.size())},
           {"Verified", e.Verified() ? "yes: every file matches SHA256SUMS"
                                     : "NO: " + std::to_string(e.mismatches.size()) + " files differ or cannot be read"}});
  std::vector<std::vector<std::string>> rows;
  for (const std::string& f : e.files) {
    // Looked up by name, so a name that stands twice in SHA256SUMS is shown as differing in both
    // rows if either of them failed.
    const bool bad = std::find(e.mismatches.begin(), e.mismatches.end(), f) != e.mismatches.end();
    rows.push_back({Mono(f), bad ? "\x01r" "differs or cannot be read" : "matches"});
  }
  if (!rows.empty()) h.Table({"File", "Against SHA256SUMS"}, rows);
}

}  // namespace

// The sections rely on no state but the buffer, so their order is a matter of layout only. Export
// comes last and is left out when no export was gathered.
std::string HtmlReport(const Report& r, std::string_view pictureMark) {
  Html h;
  h.Raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
  // Only the title text is escaped here, since the rest of the argument is markup and style.
  h.Raw(Escape("Report: " + r.source.root) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n");
  h.Element("h1", "Recorder database report");
  h.Element("p", r.source.root, "path");
  CaseSection(h, r);
  SourceSection(h, r);
  DatabaseSection(h, r);
  CheckSection(h, r);
  TimelineSection(h, r, pictureMark);
  if (r.exported) ExportSection(h, *r.exported);
  h.Raw("</body>\n</html>\n");
  // Out gives a reference to a member, which a plain return would copy; the move hands over the
  // whole page without doubling it in memory.
  return std::move(h.Out());
}

}  // namespace merovin::report
