// The main dialog's commands: each forwards to the controller or changes
// only the window (column widths, the header list's place).
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <iterator>

#include "ui/AboutDlg.h"
#include "ui/LocalPaths.h"
#include "ui/MainDlg.h"
#include "ui/ReportListView.h"
#include "ui/ResourceIds.h"

namespace merovin::ui {
namespace {

struct CommandHandler {
  int command;
  void (*run)(MainDlg&);
};

const CommandHandler kCommandHandlers[] = {
    {IDC_BROWSE, [](MainDlg& d) { d.OnBrowse(); }},
    {IDC_REFRESH, [](MainDlg& d) { d.OnRefresh(); }},
    {ID_HEADER_AUTO_WIDTH, [](MainDlg& d) { d.OnHeaderAutoWidth(); }},
    {ID_CONTENTS_AUTO_WIDTH, [](MainDlg& d) { d.OnContentsAutoWidth(); }},
    {ID_HEADER_HIDE, [](MainDlg& d) { d.OnHeaderHide(); }},
    {ID_PREV_BLOCK, [](MainDlg& d) { d.GetController().OnPrevBlock(); }},
    {ID_NEXT_BLOCK, [](MainDlg& d) { d.GetController().OnNextBlock(); }},
    {ID_JUMP_SCHEMA, [](MainDlg& d) { d.GetController().OnJumpSchema(); }},
    {ID_JUMP_LAST_WRITE_BLOCK, [](MainDlg& d) { d.GetController().OnJumpLastWriteBlock(); }},
    {ID_JUMP_BLOB_INDEX, [](MainDlg& d) { d.GetController().OnJumpBlobIndex(); }},
    {ID_JUMP_BLOB_DATA, [](MainDlg& d) { d.GetController().OnJumpBlobData(); }},
    {ID_JUMP_BLOB_TIMELINE, [](MainDlg& d) { d.GetController().OnJumpBlobTimeline(); }},
};

const CommandHandler* HandlerOf(int command) {
  for (const CommandHandler& handler : kCommandHandlers)
    if (handler.command == command) return &handler;
  return nullptr;
}

}  // namespace

bool MainDlg::HasCommandHandler(int command) const { return HandlerOf(command) != nullptr; }

bool MainDlg::OnUpdateCommand(int command, CmdUI& ui) const {
  if (command != ID_HEADER_HIDE) return false;
  ui.checked = headerHidden_;
  return true;
}

void MainDlg::OnCommand(int command) {
  if (const CommandHandler* handler = HandlerOf(command)) handler->run(*this);
}

void MainDlg::OnBrowse() {
  const QString file = AskOpenFileName();
  if (file.isEmpty()) return;
  controller_.SetPathBox(LocalPath(file));
  OnRefresh();
}

// Qt's file dialog holds names as text: a name that is not UTF-8 cannot come
// back from it whole.
QString MainDlg::AskOpenFileName() { return QFileDialog::getOpenFileName(this); }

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
  if (const auto path = FirstDroppedFile(*event->mimeData())) controller_.OnDropPath(*path);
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
  QMenu* menu = CreateSystemMenu(this);
  if (!menu->isEmpty()) menu->exec(event->globalPos());
  delete menu;
}

bool MainDlg::eventFilter(QObject* watched, QEvent* event) {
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
