#pragma once
// A list in report layout: rows of left-aligned text cells under clickable
// column titles, whole-row and extended selection that stays visible when
// the list loses the focus, rows of one height (a view of a million rows
// asks only for the cells it shows).
//
// It keeps the selection mark: the row at which the latest selection was
// started (a click, a Ctrl+click, a move of the current row without Shift);
// Shift extends from the mark and leaves it.
#include <QTreeView>

namespace merovin::ui {

class ReportListView : public QTreeView {
  Q_OBJECT
 public:
  explicit ReportListView(QWidget* parent);

  int SelectionMark() const { return mark_; }
  void SetSelectionMark(int row) { mark_ = row; }
  // Whether the row is selected and is the current (focused) row.
  bool IsSelectedAndFocused(int row) const;
  // Column widths in pixels.
  void SetColumnWidths(const std::vector<int>& widths);
  // Fits every column to its widest cell text; the titles are not measured.
  void FitColumnsToCells();
  // The row becomes the current, marked and only selected row and is
  // scrolled into view; -1 clears selection and mark.
  void SelectRow(int row);
  // The width that fits the column's cell texts.
  int CellsWidth(int column) const { return sizeHintForColumn(column); }

 signals:
  // A double-click: the row under the pointer, or -1 when there is none.
  void RowDoubleClicked(int row);
  // Enter or Return while the list has the keyboard focus.
  void EnterPressed();

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // A cell whose text is cut off shows it whole in a tooltip.
  bool viewportEvent(QEvent* event) override;

 private:
  mutable int mark_ = -1;
};

}  // namespace merovin::ui
