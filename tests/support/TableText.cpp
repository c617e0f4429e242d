/*
 * Copies a table's cells and column data into plain vectors and strings, so that a test can
 * compare them with one expected value.
 */
#include "support/TableText.h"

namespace merovin::test {

Rows RowTexts(const Table& table) {
  Rows rows;
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) cells.push_back(table.CellText(r, c));
    rows.push_back(std::move(cells));
  }
  return rows;
}

std::vector<std::string> ColumnTitles(const Table& table) {
  std::vector<std::string> titles;
  for (const auto& c : table.Columns()) titles.push_back(c.title);
  return titles;
}

std::vector<int> ColumnWidths(const Table& table) {
  std::vector<int> widths;
  for (const auto& c : table.Columns()) widths.push_back(c.width);
  return widths;
}

// The first row whose column 0 equals item wins; "<missing>" keeps an absent row apart from an
// empty cell.
std::string HeaderValue(const Table& header, const std::string& item) {
  for (std::size_t r = 0; r < header.RowCount(); ++r)
    if (header.CellText(r, 0) == item) return header.CellText(r, 1);
  return "<missing>";
}

}  // namespace merovin::test
