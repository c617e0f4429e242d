// The main dialog's commands: each forwards to the controller or changes
// only the window (column widths, the header list's place).
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <iterator>

#include "ui/AboutDlg.h"
#include "ui/CommandTable.h"
#include "ui/LocalPaths.h"
#include "ui/MainDlg.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::ui {

bool MainDlg::HasCommandHandler(int command) const { return CommandEntryOf(command) != nullptr; }

bool MainDlg::OnUpdateCommand(int command, CmdUI& ui) const {
  switch (command) {
    case ID_HEADER_HIDE:
      ui.checked = headerHidden_;
      return true;
    case ID_HEX_PANE:
      ui.checked = hexShown_;
      return true;
    case ID_FOLLOW:
      ui.checked = IsFollowing();
      return true;
    case ID_BACK:
      ui.enabled = controller_.GetHistory().CanGoBack();
      return true;
    case ID_FORWARD:
      ui.enabled = controller_.GetHistory().CanGoForward();
      return true;
    case ID_EXPORT_BLOCK_FOOTAGE:
      ui.enabled = CanExportFootage(ExportScope::Block);
      return true;
    case ID_EXPORT_CHUNKS:
      ui.enabled = CanExportFootage(ExportScope::SelectedChunks);
      return true;
    default:
      return UpdateEvidenceCommand(command, ui);
  }
}

void MainDlg::OnCommand(int command) {
  if (const CommandEntry* entry = CommandEntryOf(command)) entry->run(*this);
  UpdateActionStates();
}

void MainDlg::OnBrowse() {
  const QString file = AskOpenFileName();
  if (file.isEmpty()) return;
  controller_.SetPathBox(LocalPath(file));
  OnRefresh();
  RememberRecentFile(LocalPath(file));
}

// Qt's file dialog holds names as text: a name that is not UTF-8 cannot come
// back from it whole.
QString MainDlg::AskOpenFileName() {
  return QFileDialog::getOpenFileName(this, QString(), BrowseFolder(), BrowseFilters());
}

void MainDlg::OnRefresh() { controller_.OnRefresh(); }

void MainDlg::OnF5() { controller_.OnF5(); }

void MainDlg::OnHeaderAutoWidth() { headerList_->FitColumnsToCells(); }

void MainDlg::OnContentsAutoWidth() { contentsList_->FitColumnsToCells(); }

void MainDlg::OnHeaderHide() {
  headerHidden_ = !headerHidden_;
  const Rect header = ClientRectOf(headerList_);
  Rect contents = ClientRectOf(contentsList_);
  if (headerHidden_) {
    RemoveAnchor(IDC_HEADER_LIST);
    contents.left = 0;
  } else {
    AddAnchor({IDC_HEADER_LIST, Fixed, Fixed, header, true, 0.0, 0.0});
    contents.left = header.right + listGap_;
  }
  contentsList_->setGeometry(contents.left, contents.top, contents.Width(), contents.Height());
  RemoveAnchor(IDC_CONTENTS_LIST);
  AddAnchor({IDC_CONTENTS_LIST, Stretch, Stretch, contents, true, 0.0, 0.0});
  headerList_->setVisible(!headerHidden_);
}

void MainDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainDlg::dropEvent(QDropEvent* event) {
  // Further items are ignored.
  if (const auto path = FirstDroppedFile(*event->mimeData())) OpenPath(*path);
  event->acceptProposedAction();
}

void MainDlg::OnSysCommand(int command) {
  if ((command & 0xFFF0) == IDM_ABOUTBOX) RunAboutBox();
}

void MainDlg::RunAboutBox() {
  AboutDlg about(this);
  about.exec();
}

QMenu* MainDlg::CreateSystemMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  if (*IDS_ABOUTBOX)
    menu->addAction(QString::fromLatin1(IDS_ABOUTBOX), this, [this] { OnSysCommand(IDM_ABOUTBOX); });
  return menu;
}

void MainDlg::contextMenuEvent(QContextMenuEvent* event) {
  // On a row of the contents list: the commands that apply to it.
  const QPoint inList = contentsList_->viewport()->mapFromGlobal(event->globalPos());
  const bool onRow = contentsList_->viewport()->rect().contains(inList) && contentsList_->indexAt(inList).isValid();
  QMenu* menu = onRow ? CreateRowMenu(this) : CreateSystemMenu(this);
  if (!menu->isEmpty()) menu->exec(event->globalPos());
  delete menu;
}

bool MainDlg::IsCommandKey(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  for (const QAction* action : actions_)
    for (const QKeySequence& keys : action->shortcuts())
      if (keys == pressed) return true;
  return false;
}

bool MainDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // The mouse's back and forward buttons, anywhere in the window.
    auto* widget = qobject_cast<QWidget*>(watched);
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (!widget || widget->window() != this || (button != Qt::BackButton && button != Qt::ForwardButton)) return false;
    OnCommand(button == Qt::BackButton ? ID_BACK : ID_FORWARD);
    return true;
  }
  if (event->type() == QEvent::ShortcutOverride && watched == pathBox_) {
    // The read-only path box would take Ctrl+E and the like for its cursor;
    // the window's commands come first, but copying its text stays.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) || !IsCommandKey(*key))
      return false;
    event->ignore();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_F5:
      OnF5();
      return true;
    case Qt::Key_F1:
      OnSysCommand(IDM_ABOUTBOX);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Presses the push button that has the focus; elsewhere Enter goes on
      // to the control, and the dialog does nothing with it.
      if (widget != browse_ && widget != refresh_) return false;
      static_cast<QPushButton*>(widget)->click();
      return true;
    default:
      return false;
  }
}

}  // namespace merovin::ui
