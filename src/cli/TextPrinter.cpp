#include <algorithm>
#include <cstdio>

#include "cli/Printers.h"

namespace merovin {
namespace {

constexpr std::size_t kGap = 2;  // spaces between two columns

// Writes one line of cells, each padded to its column's width; padding is
// written only in front of a later cell that has text, so lines never end in
// spaces.
class LineWriter {
 public:
  LineWriter(const std::vector<std::size_t>& widths, std::ostream& out) : widths_(widths), out_(out) {}
  void Cell(std::size_t column, std::string_view text) {
    if (!text.empty()) {
      out_ << std::string(pending_, ' ') << text;
      pending_ = 0;
    }
    pending_ += widths_[column] - DisplayWidth(text) + kGap;
  }
  void End() {
    out_ << '\n';
    pending_ = 0;
  }

 private:
  const std::vector<std::size_t>& widths_;
  std::ostream& out_;
  std::size_t pending_ = 0;
};

// The titles, a rule under each, then the rows. Cell texts are formed twice
// (once to measure, once to write) rather than kept, so a big table costs no
// memory here.
void PrintTable(const Table& table, std::ostream& out) {
  const std::size_t columns = table.ColumnCount();
  if (columns == 0) return;
  std::vector<std::size_t> widths(columns);
  for (std::size_t c = 0; c < columns; ++c) widths[c] = DisplayWidth(table.GetColumn(c).title);
  for (std::size_t r = 0; r < table.RowCount(); ++r)
    for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], DisplayWidth(table.CellText(r, c)));

  LineWriter line(widths, out);
  for (std::size_t c = 0; c < columns; ++c) line.Cell(c, table.GetColumn(c).title);
  line.End();
  for (std::size_t c = 0; c < columns; ++c) line.Cell(c, std::string(widths[c], '-'));
  line.End();
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) line.Cell(c, table.CellText(r, c));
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

void PrintText(const ShownState& state, std::ostream& out) {
  out << state.currentPath << " [" << ViewKindName(state.view) << "]\n";
  for (const Table* table : {&state.header, &state.contents}) {
    if (table->ColumnCount() == 0) continue;
    out << '\n';
    PrintTable(*table, out);
  }
  if (!state.messages.empty()) {
    out << "\nMessages:\n";
    for (const std::string& m : state.messages) out << "  " << m << '\n';
  }
  if (state.hexAsked) PrintHexDump(state.hex, out);
}

}  // namespace merovin
