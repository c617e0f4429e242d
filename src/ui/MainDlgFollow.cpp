// View > Follow: the file shown read again as the recorder writes it, the
// selection kept (or at the end when it was there), the timeline window
// growing with the present, and the status bar telling the block being
// written and the pace.
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStatusBar>

#include "live/FollowFile.h"
#include "ui/Following.h"
#include "ui/MainDlg.h"
#include "ui/TableModel.h"
#include "ui/TimelineWindow.h"
#include "ui/dialog/ReportListView.h"

namespace merovin::ui {
namespace {

constexpr int kRefusalMs = 5000;

}  // namespace

void MainDlg::OnFollow() {
  if (following_) return StopFollowing(QStringLiteral("following stopped"));
  StartFollowing();
}

void MainDlg::StartFollowing() {
  const std::string path = controller_.CurrentPath();
  if (path.empty() || !live::StampOf(path).present) {
    statusBar_->showMessage(QStringLiteral("nothing to follow: the file shown is not a file of this computer"),
                            kRefusalMs);
    return;
  }
  following_ = new Following(path, [this](const FollowLook& look) { OnFollowLook(look); }, this);
  statusBar_->showMessage(QStringLiteral("following: waiting for the recorder"));
  UpdateActionStates();
}

void MainDlg::StopFollowing(const QString& why) {
  if (following_) following_->deleteLater();
  following_ = nullptr;
  statusBar_->showMessage(why);
  UpdateActionStates();
}

void MainDlg::OnFollowLook(const FollowLook& look) {
  if (!following_) return;
  if (following_->Path() != controller_.CurrentPath()) {
    // Another file is shown now: it is the one followed.
    following_->deleteLater();
    following_ = nullptr;
    StartFollowing();
    return;
  }
  switch (look.change) {
    case live::FileChange::Vanished:
      return StopFollowing(QStringLiteral("following stopped: the file shown vanished"));
    case live::FileChange::Replaced:
      return StopFollowing(QStringLiteral("following stopped: the file shown was replaced"));
    case live::FileChange::Grown:
    case live::FileChange::Rewritten:
      RereadShownFile();
      break;
    case live::FileChange::Same:
      break;
  }
  if (timelineWindow_ && !look.events.empty()) timelineWindow_->FollowPresent(look.events);
  statusBar_->showMessage(QString::fromStdString(look.status));
}

void MainDlg::RereadShownFile() {
  const int rows = contentsModel_->rowCount();
  const int mark = contentsList_->SelectionMark();
  QList<int> selected;
  if (QItemSelectionModel* selection = contentsList_->selectionModel())
    for (const QModelIndex& index : selection->selectedRows()) selected << index.row();
  QScrollBar* bar = contentsList_->verticalScrollBar();
  const int scroll = bar->value();
  // On the last row, or with nothing selected at the end of the list: the
  // end is followed, as tail -f does.
  const bool atEnd = rows > 0 && (mark == rows - 1 || (mark < 0 && selected.isEmpty() && scroll == bar->maximum()));

  rereading_ = true;
  controller_.Reread();
  rereading_ = false;

  const int now = contentsModel_->rowCount();
  if (atEnd && now > 0) {
    if (mark >= 0) SelectRow(now - 1);
    contentsList_->scrollToBottom();
  } else if (QItemSelectionModel* selection = contentsList_->selectionModel()) {
    QItemSelection rowsKept;
    for (int row : selected)
      if (row < now) rowsKept.select(contentsModel_->index(row, 0), contentsModel_->index(row, contentsModel_->columnCount() - 1));
    selection->select(rowsKept, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (mark >= 0 && mark < now) {
      selection->setCurrentIndex(contentsModel_->index(mark, 0), QItemSelectionModel::NoUpdate);
      contentsList_->SetSelectionMark(mark);
    }
    bar->setValue(scroll);
  }
  UpdateHexPane();
}

}  // namespace merovin::ui
