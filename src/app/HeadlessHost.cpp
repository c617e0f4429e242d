/*
 * Stands in for a list view's selection: a click replaces the whole state, and a sort moves it
 * along with the rows.
 */
#include "app/HeadlessHost.h"

namespace merovin {

void HeadlessHost::ClickRow(int row, std::size_t rowCount) {
  ClearSelection();
  if (row < 0 || static_cast<std::size_t>(row) >= rowCount) return;
  mark = focus = row;
  selected.insert(row);
}

void HeadlessHost::ClearSelection() {
  mark = focus = -1;
  selected.clear();
}

void HeadlessHost::RowsReordered(const std::vector<std::size_t>& oldRowOfNewRow) {
  // Selection, mark and focus follow their rows.
  std::vector<int> newRowOf(oldRowOfNewRow.size(), -1);
  // Turns the map round: {2, 0, 1} becomes {1, 2, 0}, so a mark on old row 2 moves to row 0. Rows
  // without a new place stay at -1.
  for (std::size_t row = 0; row < oldRowOfNewRow.size(); ++row)
    if (oldRowOfNewRow[row] < newRowOf.size()) newRowOf[oldRowOfNewRow[row]] = static_cast<int>(row);
  auto follow = [&](int old) {
    return old >= 0 && static_cast<std::size_t>(old) < newRowOf.size() ? newRowOf[old] : -1;
  };
  mark = follow(mark);
  focus = follow(focus);
  std::set<int> moved;
  for (int old : selected)
    if (int now = follow(old); now >= 0) moved.insert(now);
  selected = std::move(moved);
}

}  // namespace merovin
