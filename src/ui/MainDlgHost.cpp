// What the controller asks of the main window: message boxes, the contents
// list's mark, selection and focus, and the moments around its changes of
// the tables.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <cstdio>

#include "ui/MainDlg.h"
#include "ui/dialog/MessageBox.h"
#include "ui/dialog/ReportListView.h"
#include "ui/TableModel.h"

namespace merovin::ui {
namespace {

std::vector<int> WidthsOf(const Table& table) {
  std::vector<int> widths;
  for (const Column& column : table.Columns()) widths.push_back(column.width);
  return widths;
}

}  // namespace

void MainDlg::ShowMessage(const std::string& text) {
  const QString caption = QCoreApplication::applicationName();
  if (rereading_) {
    // A file read again while followed: no box at every look.
    statusBar_->showMessage(QString::fromStdString(text));
    return;
  }
  if (unattended_) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), text.c_str());
    return;
  }
  // The rows the message speaks of are on screen before it: the controller
  // tells only after the tables are filled, and the window paints them now.
  if (isVisible()) repaint();
  ShowMessageBox(caption, QString::fromStdString(text));
}

void MainDlg::ShowMessageBox(const QString& caption, const QString& text) {
  const std::unique_ptr<QMessageBox> box = CreateMessageBox(this, caption, text);
  box->exec();
}

int MainDlg::SelectionMark() const { return contentsList_->SelectionMark(); }

bool MainDlg::IsSelectedAndFocused(int row) const { return contentsList_->IsSelectedAndFocused(row); }

void MainDlg::TablesAboutToChange() {
  RememberColumnWidths();
  if (!rereading_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  headerModel_->BeginReset();
  contentsModel_->BeginReset();
  contentsList_->SetSelectionMark(-1);
}

void MainDlg::TablesChanged() {
  headerModel_->EndReset();
  contentsModel_->EndReset();
  headerList_->SetColumnWidths(WidthsOf(controller_.HeaderList()));
  contentsList_->SetColumnWidths(WidthsOf(controller_.ContentsList()));
  ApplyRememberedWidths();
  if (!rereading_) QGuiApplication::restoreOverrideCursor();
  UpdateStatusBar();
  UpdateHexPane();
  if (findBarShown_) UpdateFindMarks();
  UpdateActionStates();
  RecallClockOffset();
}

void MainDlg::RowsReordered(const std::vector<std::size_t>& oldRowOfNewRow) {
  contentsModel_->Reorder(oldRowOfNewRow);
  contentsList_->SetSelectionMark(NewRowOf(NewRowsOf(oldRowOfNewRow), contentsList_->SelectionMark()));
}

void MainDlg::PathBoxChanged(const std::string& text) {
  // The box shows a byte that is not UTF-8 as U+FFFD; the controller keeps
  // the bytes.
  pathBox_->setText(QString::fromStdString(text));
  pathBox_->setCursorPosition(0);
}

}  // namespace merovin::ui
