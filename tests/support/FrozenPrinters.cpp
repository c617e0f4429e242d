/*
 * Renders tables and the shown state as JSON, aligned text or CSV. The three printers get their
 * cell texts from CellText, which returns stored texts for the leading text rows and decodes
 * record bytes through FormatField for the rest. The printers differ only in how they lay out,
 * quote and separate those texts, so a change to a value form shows in all three outputs.
 */
#include "support/FrozenPrinters.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/Guid.h"
#include "base/Time.h"
#include "records/ValueForms.h"
#include "views/Bytes.h"

namespace merovin::frozen {
namespace {

// --- Value forms ---

std::string FormatDec(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

std::string FormatHex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

// Prints the low half before the high half, in decimal: 0x00020001 becomes 00010002. A half above
// 9999 takes five digits, and two of those still fit the buffer.
std::string FormatBlockId(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u%04u", static_cast<unsigned>(id & 0xFFFF),
                static_cast<unsigned>(id >> 16));
  return text;
}

std::string FormatGroupedNumber(std::int64_t value) {
  std::string digits = std::to_string(value);
  // Zero and negative values come back without grouping, so -1234 stays -1234.
  if (value <= 0) return digits;
  std::string text;
  text.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets one
    // with six left and one with three left, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string GuidText(const std::uint8_t* bytes) {
  const Tovi::Guid g = Tovi::Guid::FromBytes(bytes);
  // The text is 38 characters and its terminator, so 40 bytes hold it.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3),
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

// Reads 17 bytes: the GUID, then the stream index right behind it.
std::string FormatStreamId(const std::uint8_t* bytes) { return GuidText(bytes) + ", " + std::to_string(bytes[16]); }

std::string FormatTime(std::int64_t time) {
  Tovi::SysTime local;
  // A time that does not convert gives an empty text; FormatTimeWithValue then still shows the
  // number in its parentheses.
  if (!Tovi::TimeToLocalSysTime(time, local)) return {};
  std::string text;
  Tovi::GetDateTimeFormat(text, "yyyy/MM/dd HH:mm:ss.fff", local);
  return text;
}

std::string FormatTimeWithValue(std::int64_t time) {
  return FormatTime(time) + " (" + std::to_string(time) + ")";
}

// --- Printers ---

using Json = nlohmann::ordered_json;

// Compact output with non-ASCII text left unescaped. The replace handler turns invalid UTF-8 into
// U+FFFD, where the default handler would throw in the middle of a print.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void PrintJsonTable(const Table& table, std::ostream& out) {
  Json columns = Json::array();
  for (const Column& c : table.Columns()) columns.push_back({{"title", c.title}, {"width", c.width}});
  out << "{\"columns\":" << Dump(columns) << ",\"rows\":[";
  // One array is cleared and refilled for each row, and the rows go out one per line as they are
  // built, so the whole table is never held as JSON.
  Json row = Json::array();
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    row.clear();
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) row.push_back(CellText(table, r, c));
    out << (r == 0 ? "\n" : ",\n") << Dump(row);
  }
  out << (table.RowCount() == 0 ? "]}" : "\n]}");
}

constexpr std::size_t kGap = 2;

// Writes one padded line at a time. Padding is owed rather than written: it goes out only when a
// later cell has text, so lines carry no trailing spaces. With widths 5 and 3, the cell ab owes 5
// - 2 + 2 = 5 spaces before the next text.
class LineWriter {
 public:
  LineWriter(const std::vector<std::size_t>& widths, std::ostream& out) : widths_(widths), out_(out) {}
  void Cell(std::size_t column, std::string_view text) {
    if (!text.empty()) {
      out_ << std::string(pending_, ' ') << text;
      pending_ = 0;
    }
    // The subtraction is unsigned, so no text may be wider than its column; PrintTextTable ensures
    // this by measuring titles and cells beforehand.
    pending_ += widths_[column] - DisplayWidth(text) + kGap;
  }
  void End() {
    out_ << '\n';
    pending_ = 0;
  }

 private:
  // Held by reference, so the widths must outlive the writer.
  const std::vector<std::size_t>& widths_;
  std::ostream& out_;
  std::size_t pending_ = 0;
};

void PrintTextTable(const Table& table, std::ostream& out) {
  const std::size_t columns = table.ColumnCount();
  if (columns == 0) return;
  std::vector<std::size_t> widths(columns);
  for (std::size_t c = 0; c < columns; ++c) widths[c] = DisplayWidth(table.GetColumn(c).title);
  // The whole table is formatted once here for the widths and again below for printing, because
  // the first line already depends on the widest cell.
  for (std::size_t r = 0; r < table.RowCount(); ++r)
    for (std::size_t c = 0; c < columns; ++c)
      widths[c] = std::max(widths[c], DisplayWidth(CellText(table, r, c)));

  LineWriter line(widths, out);
  for (std::size_t c = 0; c < columns; ++c) line.Cell(c, table.GetColumn(c).title);
  line.End();
  for (std::size_t c = 0; c < columns; ++c) line.Cell(c, std::string(widths[c], '-'));
  line.End();
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) line.Cell(c, CellText(table, r, c));
    line.End();
  }
}

constexpr std::string_view kRecordEnd = "\r\n";

std::string CsvField(std::string_view text) {
  // Only a comma, a quote or a line break character forces quotes; inside them a quote is doubled,
  // so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char ch : text) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  quoted += '"';
  return quoted;
}

template <typename TextOf>
void PrintRecord(std::size_t fields, TextOf textOf, std::ostream& out) {
  // A lone empty field would otherwise leave a blank line, which a reader may skip instead of
  // counting it as a record.
  if (fields == 1 && textOf(0).empty()) {
    out << "\"\"" << kRecordEnd;
    return;
  }
  for (std::size_t f = 0; f < fields; ++f) out << (f == 0 ? "" : ",") << CsvField(textOf(f));
  out << kRecordEnd;
}

}  // namespace

// The caller guarantees enough bytes behind p for the form, as CellText does with its FormWidth
// check. Count_ and values outside the enum give an empty text.
std::string FormatField(Form form, const std::uint8_t* p) {
  switch (form) {
    case Form::Dec32: return FormatDec(LoadU32(p));
    case Form::Dec8: return std::to_string(p[0]);
    case Form::Hex32: return FormatHex32(LoadU32(p));
    case Form::BlockId: return FormatBlockId(LoadU32(p));
    case Form::StreamId: return FormatStreamId(p);
    case Form::GuidText: return GuidText(p);
    case Form::Time: return FormatTime(LoadS64(p));
    case Form::TimeWithValue: return FormatTimeWithValue(LoadS64(p));
    case Form::GroupedS32: return FormatGroupedNumber(LoadS32(p));
    case Form::GroupedU32: return FormatGroupedNumber(LoadU32(p));
    case Form::GroupedS64: return FormatGroupedNumber(LoadS64(p));
    case Form::PdbTypeName: return std::string(PdbTypeName(LoadU32(p)));
    case Form::MountStateName: return std::string(MountStateName(LoadU32(p)));
    case Form::BlockTypeName: return std::string(BlockTypeName(LoadU32(p)));
    case Form::EncTypeName: return std::string(EncTypeName(LoadU16(p)));
    case Form::Resolution: return std::to_string(LoadS32(p)) + "x" + std::to_string(LoadS32(p + 4));
    case Form::Count_: break;
  }
  return {};
}

std::string CellText(const Table& table, std::size_t row, std::size_t column) {
  // Text rows are stored texts, handed out as they are.
  if (row < table.TextRowCount()) return table.CellText(row, column);
  const ContentsLayout* layout = table.Layout();
  // From here row counts records only: with 2 text rows out of 5, row 3 is record 1.
  row -= table.TextRowCount();
  if (row >= table.RowCount() - table.TextRowCount() || !layout || column >= layout->columns.size()) return {};
  const RecordRow r = table.Record(row);
  // Checked before any field is decoded, so a broken record shows its marker whatever bytes it
  // holds.
  if (r.flags & kRowBroken) return column == 0 ? "Broken" : "-------";
  const ColumnSpec& spec = layout->columns[column];
  switch (spec.source) {
    case CellSource::RowNumber: return FormatGroupedNumber(static_cast<std::int64_t>(r.number));
    case CellSource::RowOffset: return FormatGroupedNumber(static_cast<std::int64_t>(r.offset));
    case CellSource::ExtraField:
      if (!(r.flags & kRowHasExtra)) return {};
      [[fallthrough]];
    case CellSource::Field:
      // A field that reaches past the record's bytes shows as empty instead of being read.
      if (spec.offset + FormWidth(spec.form) > r.bytes.size()) return {};
      // The qualified name keeps argument-dependent lookup from considering functions of the same
      // name in Form's own namespace.
      return frozen::FormatField(spec.form, r.bytes.data() + spec.offset);
  }
  return {};
}

void PrintJson(const ShownState& state, std::ostream& out) {
  out << "{\"pathBox\":" << Dump(state.pathBox) << ",\n\"currentPath\":" << Dump(state.currentPath)
      << ",\n\"view\":" << Dump(ViewKindName(state.view)) << ",\n\"header\":";
  PrintJsonTable(state.header, out);
  out << ",\n\"contents\":";
  PrintJsonTable(state.contents, out);
  out << ",\n\"messages\":" << Dump(state.messages) << "}\n";
}

void PrintText(const ShownState& state, std::ostream& out) {
  out << state.currentPath << " [" << ViewKindName(state.view) << "]\n";
  for (const Table* table : {&state.header, &state.contents}) {
    // A table without columns is left out along with the blank line that would precede it.
    if (table->ColumnCount() == 0) continue;
    out << '\n';
    PrintTextTable(*table, out);
  }
  if (!state.messages.empty()) {
    out << "\nMessages:\n";
    for (const std::string& m : state.messages) out << "  " << m << '\n';
  }
}

void PrintCsv(const Table& table, std::ostream& out) {
  const std::size_t columns = table.ColumnCount();
  if (columns == 0) return;
  PrintRecord(
      columns, [&](std::size_t c) { return table.GetColumn(c).title; }, out);
  for (std::size_t r = 0; r < table.RowCount(); ++r)
    PrintRecord(
        columns, [&](std::size_t c) { return CellText(table, r, c); }, out);
}

}  // namespace merovin::frozen
