/*
 * Sets up a tree view as a flat, read-only table and tracks the row where a selection began. User
 * input reaches the mark through selectionCommand, which the base view calls to learn what an
 * event does to the selection; SelectRow and SetSelectionMark write it directly. Enter and
 * double-clicks leave as signals, so the owner decides what they do.
 */
#include "ui/dialog/ReportListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>

namespace merovin::ui {

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideRight);
  setFrameShape(QFrame::StyledPanel);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Lets SetColumnWidths and the user make a column narrower than the style's usual minimum.
  header()->setMinimumSectionSize(1);
  // The selection stays visible when the list loses the focus: should the
  // style paint it unfocused in the list's own background colour, it keeps
  // its focused colours.
  QPalette colours = palette();
  if (colours.color(QPalette::Inactive, QPalette::Highlight) == colours.color(QPalette::Inactive, QPalette::Base)) {
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
  }
}

bool ReportListView::IsSelectedAndFocused(int row) const {
  if (row < 0 || !selectionModel()) return false;
  // Both are needed: with extended selection a Ctrl+click can deselect a row that stays current,
  // and many rows can be selected while one is current.
  return currentIndex().row() == row && selectionModel()->isRowSelected(row, QModelIndex());
}

void ReportListView::SetColumnWidths(const std::vector<int>& widths) {
  for (std::size_t column = 0; column < widths.size(); ++column)
    header()->resizeSection(static_cast<int>(column), widths[column]);
}

void ReportListView::SelectRow(int row) {
  if (!model() || !selectionModel()) return;
  if (row < 0 || row >= model()->rowCount()) {
    // Clears the current index as well as the selection, so no row keeps the focus.
    selectionModel()->clear();
    mark_ = -1;
    return;
  }
  const QModelIndex index = model()->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Selecting through the model does not pass through selectionCommand, so the mark is set by
  // hand.
  mark_ = row;
  scrollTo(index, QAbstractItemView::PositionAtCenter);
}

bool ReportListView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  const QString text = index.data().toString();
  const QRect cell = visualRect(index);
  // The cell's margins: the style's text margin on both sides.
  const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  // With a frame margin of 2 the margin is 2 x (2 + 1) = 6, so a text of 95 in a cell of 100
  // counts as cut off (101 > 100). Over empty space the index is invalid and an open tooltip is
  // hidden.
  if (index.isValid() && fontMetrics().horizontalAdvance(text) + margin > cell.width())
    QToolTip::showText(help->globalPos(), text, viewport(), cell);
  else
    QToolTip::hideText();
  return true;
}

void ReportListView::FitColumnsToCells() {
  const int columns = header()->count();
  for (int column = 0; column < columns; ++column) {
    const int width = CellsWidth(column);
    // A column without a usable hint, as when there is no model, keeps its width instead of
    // collapsing.
    if (width > 0) header()->resizeSection(column, width);
  }
}

QItemSelectionModel::SelectionFlags ReportListView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
  // A command that continues the current selection (Shift) keeps the mark;
  // one that starts a selection at a row moves it there.
  const bool starts = command & (QItemSelectionModel::Select | QItemSelectionModel::Deselect |
                                 QItemSelectionModel::Toggle);
  // A command with none of these flags, such as moving only the focus, leaves the mark alone. The
  // override is const, which is why mark_ is mutable.
  if (index.isValid() && starts && !(command & QItemSelectionModel::Current)) mark_ = index.row();
  return command;
}

void ReportListView::keyPressEvent(QKeyEvent* event) {
  // The key stops here: the base view does not see it, and the accepted event does not travel on
  // to the dialog, where it could press the default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit EnterPressed();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  // An invalid index has row -1, which is how a double-click on empty space is reported.
  emit RowDoubleClicked(indexAt(event->position().toPoint()).row());
}

}  // namespace merovin::ui
