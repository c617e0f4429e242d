// The find bar under the tables: Ctrl+F opens it with the focus in its text,
// typing searches from the selected row, F3 and Shift+F3 step, Esc closes it
// when it has the focus.
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>

#include "ui/FindBar.h"
#include "ui/MainDlg.h"
#include "ui/TableModel.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::ui {
namespace {

constexpr int kNotFoundMessageMs = 4000;

}  // namespace

// The list must have its model by now, as CreateControls ensures: the row-change connection is to
// the selection model the list has at this moment. New text or options search with markFirst set,
// a step without it.
void MainDlg::CreateFindBar() {
  findBar_ = new FindBar(this);
  SetCtrlId(findBar_, IDC_FIND_BAR);
  findBar_->hide();
  findBar_->setAcceptDrops(false);
  connect(findBar_, &FindBar::Changed, this, [this] { FindInContents(true, true); });
  connect(findBar_, &FindBar::Step, this, [this](bool forward) { FindInContents(forward, false); });
  connect(findBar_, &FindBar::CloseRequested, this, &MainDlg::CloseFindBar);
  connect(contentsList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (findBarShown_) UpdateFindMarks();
  });
}

void MainDlg::OnFind() {
  PlaceFindBar(true);
  // While the bar is closed, neither TablesChanged nor a row change refreshes the marks, so they
  // are brought up to date here.
  UpdateFindMarks();
  findBar_->FocusText();
}

void MainDlg::OnFindNext(bool forward) {
  // With no text to search for, F3 opens the bar; otherwise it searches even while the bar is
  // closed.
  if (findBar_->Text().isEmpty()) return OnFind();
  FindInContents(forward, false);
}

void MainDlg::CloseFindBar() {
  PlaceFindBar(false);
  contentsModel_->SetHighlight({}, {});
  contentsList_->setFocus(Qt::OtherFocusReason);
}

void MainDlg::FindInContents(bool forward, bool markFirst) {
  const QString text = findBar_->Text();
  // Empty text gives no search and no message, yet the marks below are still refreshed.
  if (!text.isEmpty() && !controller_.FindNext(text.toStdString(), forward, findBar_->Options(), markFirst))
    statusBar_->showMessage(QStringLiteral("\"%1\" not found").arg(text), kNotFoundMessageMs);
  UpdateFindMarks();
}

void MainDlg::UpdateFindMarks() {
  const Table& table = controller_.ContentsList();
  QStringList titles;
  for (const Column& column : table.Columns()) titles << QString::fromStdString(column.title);
  findBar_->SetColumns(titles);
  const std::string text = findBar_->Text().toStdString();
  const FindOptions options = findBar_->Options();
  findBar_->ShowCount(CountMatches(table, text, SelectionMark(), options));
  // A search with the bar closed passes empty text here, so no highlight appears.
  contentsModel_->SetHighlight(findBarShown_ && findBar_->HighlightAll() ? text : std::string(), options);
}

void MainDlg::PlaceFindBar(bool shown) {
  // The bar takes a strip off the contents list's bottom and moves with it.
  if (shown == findBarShown_) return;
  findBarShown_ = shown;
  Rect contents = ClientRectOf(contentsList_);
  if (shown) {
    // At most half the list is taken: a list 40 high and a bar wanting 30 give 20 to each.
    const int height = std::min(findBar_->sizeHint().height(), contents.Height() / 2);
    contents.bottom -= height;
    findBar_->setGeometry(0, contents.bottom, contents.right, height);
    AddAnchor({IDC_FIND_BAR, Stretch, Move, ClientRectOf(findBar_), true, 0.0, 0.0});
  } else {
    // The bar's present bottom is used because the window may have been resized since the bar
    // opened.
    contents.bottom = ClientRectOf(findBar_).bottom;
    RemoveAnchor(IDC_FIND_BAR);
  }
  contentsList_->setGeometry(contents.left, contents.top, contents.Width(), contents.Height());
  // The anchor was registered with the old rectangle, so it is replaced by one with the new.
  RemoveAnchor(IDC_CONTENTS_LIST);
  AddAnchor({IDC_CONTENTS_LIST, Stretch, Stretch, contents, true, 0.0, 0.0});
  findBar_->setVisible(shown);
  LayOutPanes();
}

}  // namespace merovin::ui
