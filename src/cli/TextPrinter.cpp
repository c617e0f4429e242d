#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/FileFacts.h"
#include "app/OutputBuffer.h"
#include "cli/Printers.h"

namespace merovin {
namespace {

constexpr std::size_t kGap = 2;  // spaces between two columns

// Writes one line of cells, each padded to its column's width; padding is
// written only in front of a later cell that has text, so lines never end in
// spaces.
class LineWriter {
 public:
  LineWriter(const std::vector<std::size_t>& widths, OutputBuffer& out) : widths_(widths), out_(out) {}
  void Cell(std::size_t column, std::string_view text) {
    if (!text.empty()) {
      out_.Fill(' ', pending_);
      out_.Write(text);
      pending_ = 0;
    }
    pending_ += widths_[column] - DisplayWidth(text) + kGap;
  }
  void End() {
    out_.Put('\n');
    pending_ = 0;
  }

 private:
  const std::vector<std::size_t>& widths_;
  OutputBuffer& out_;
  std::size_t pending_ = 0;
};

// The most characters a cell of the column can show, broken rows' texts
// included; none for columns of free text.
std::size_t WidestPossible(const Table& table, std::size_t column) {
  const ContentsLayout* layout = table.Layout();
  if (!layout || column >= layout->columns.size()) return SIZE_MAX;
  const ColumnSpec& spec = layout->columns[column];
  const std::size_t broken = 7;  // "-------" ("Broken" has 6)
  if (spec.source == CellSource::Field || spec.source == CellSource::ExtraField)
    return std::max(MaxTextWidth(spec.form), broken);
  return SIZE_MAX;
}

// Each column as wide as its widest text. Over the record rows a column
// stops being measured once a text reaches the most its form can show, so
// columns of fixed width (hex words, GUIDs, times) take one look, not a
// second forming of each cell.
std::vector<std::size_t> ColumnWidths(const Table& table) {
  const std::size_t columns = table.ColumnCount();
  std::vector<std::size_t> widths(columns), widest(columns);
  std::vector<std::size_t> open(columns);  // columns still measured
  CellBuffer cell;
  auto measure = [&](std::size_t r, std::size_t c) {
    widths[c] = std::max(widths[c], DisplayWidth(table.Cell(r, c, cell)));
  };
  for (std::size_t c = 0; c < columns; ++c) {
    widths[c] = DisplayWidth(table.GetColumn(c).title);
    for (std::size_t r = 0; r < table.TextRowCount(); ++r) measure(r, c);
    widest[c] = WidestPossible(table, c);
    open[c] = c;
  }
  for (std::size_t r = table.TextRowCount(); r < table.RowCount() && !open.empty(); ++r) {
    std::erase_if(open, [&](std::size_t c) { return widths[c] >= widest[c]; });
    for (std::size_t c : open) measure(r, c);
  }
  return widths;
}

// The titles, a rule under each, then the rows. Cell texts are not kept, so
// a big table costs no memory here.
void PrintTable(const Table& table, OutputBuffer& out) {
  const std::size_t columns = table.ColumnCount();
  if (columns == 0) return;
  const std::vector<std::size_t> widths = ColumnWidths(table);
  LineWriter line(widths, out);
  for (std::size_t c = 0; c < columns; ++c) line.Cell(c, table.GetColumn(c).title);
  line.End();
  for (std::size_t c = 0; c < columns; ++c) line.Cell(c, std::string(widths[c], '-'));
  line.End();
  CellBuffer cell;
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    table.ForEachCell(r, cell, [&](std::size_t c, std::string_view text) { line.Cell(c, text); });
    line.End();
  }
}

void PrintHexDump(const HexDump* hex, std::ostream& out) {
  out << "\nHex:\n";
  if (!hex) {
    out << "  no row selected\n";
    return;
  }
  // Sixteen bytes a line at their file offsets, the printable ones beside;
  // then each field's place, width and name.
  char line[24];
  for (std::size_t at = 0; at < hex->bytes.size(); at += 16) {
    std::snprintf(line, sizeof line, "%010llx ", static_cast<unsigned long long>(hex->offset + at));
    out << "  " << line;
    std::string text;
    for (std::size_t i = at; i < at + 16; ++i) {
      if (i < hex->bytes.size()) {
        std::snprintf(line, sizeof line, " %02x", hex->bytes[i]);
        out << line;
        text += hex->bytes[i] >= 0x20 && hex->bytes[i] < 0x7f ? static_cast<char>(hex->bytes[i]) : '.';
      } else {
        out << "   ";
      }
    }
    out << "  " << text << '\n';
  }
  for (const HexField& f : hex->fields) {
    std::snprintf(line, sizeof line, "%010llx", static_cast<unsigned long long>(f.offset));
    out << "  " << line << " +" << f.width << "  " << f.name << '\n';
  }
}

}  // namespace

std::size_t DisplayWidth(std::string_view text) {
  // Every byte that is not a UTF-8 continuation byte starts a code point.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

void PrintText(const ShownState& state, std::ostream& stream) {
  OutputBuffer out(stream);
  out.Write(state.currentPath);
  out.Write(" [");
  out.Write(ViewKindName(state.view));
  out.Write("]\n");
  for (const Table* table : {&state.header, &state.contents}) {
    if (table->ColumnCount() == 0) continue;
    out.Put('\n');
    PrintTable(*table, out);
  }
  if (!state.fileProblem.empty()) {
    out.Write("\nFile: ");
    out.Write(state.fileProblem);
    out.Put('\n');
  }
  if (state.deleted) {
    out.Write("\nFile: ");
    out.Write(kDeletedFileText);
    out.Put('\n');
  }
  if (!state.reused.empty()) {
    out.Write("File: ");
    out.Write(state.reused);
    out.Put('\n');
  }
  if (!state.messages.empty()) {
    out.Write("\nMessages:\n");
    for (const std::string& m : state.messages) {
      out.Write("  ");
      out.Write(m);
      out.Put('\n');
    }
  }
  if (state.hexAsked) {
    // A few lines at most: formed apart, then written with the rest.
    std::ostringstream dump;
    PrintHexDump(state.hex, dump);
    out.Write(dump.str());
  }
}

}  // namespace merovin
