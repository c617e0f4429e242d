// The commands about the whole database of the file shown: each finds the
// database from the current path (else the path box) and opens a window of
// its own, which calls back to show a file at a place.
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>

#include "database/Database.h"
#include "ui/CheckWindow.h"
#include "ui/ExportWindow.h"
#include "ui/ReportDialog.h"
#include "ui/TimelineWindow.h"
#include "ui/dialog/ReportListView.h"
#include "ui/LocalPaths.h"
#include "ui/MainDlg.h"

namespace merovin::ui {
namespace {

// The path whose database the commands take: the folder dropped last while
// the file shown lies in it (a root or Database folder names every type of
// the tree), else the file shown, else the path box.
std::string DatabaseSource(const Controller& controller, const QLineEdit& pathBox) {
  const std::string& shown = controller.CurrentPath();
  const std::string& dropped = controller.DroppedFolder();
  if (!dropped.empty() && (shown.empty() || db::IsWithin(shown, dropped))) return dropped;
  return shown.empty() ? LocalPath(pathBox.text()) : shown;
}

const QString kNoDatabaseText = QStringLiteral(
    "No database found here: the file shown (or the path box) must lie inside a database, with a readable "
    "schema file.");

bool IsBlockFileView(ViewKind kind) {
  return kind == ViewKind::BlobIndex || kind == ViewKind::BlobData || kind == ViewKind::BlobTimeline;
}

}  // namespace

CheckWindow* MainDlg::LastCheckWindow() const { return checkWindow_; }

std::function<void(const std::string&, std::optional<std::uint64_t>)> MainDlg::ShowFileCallback() {
  return [this](const std::string& path, std::optional<std::uint64_t> offset) {
    if (offset)
      controller_.ShowFileAtOffset(path, *offset);
    else
      controller_.OnDropPath(path);
    raise();
    activateWindow();
  };
}

void MainDlg::OnCheckDatabase() {
  if (!OpenCheckWindow(DatabaseSource(controller_, *pathBox_)))
    ShowMessageBox(QStringLiteral("Check Database"), kNoDatabaseText);
}

bool MainDlg::OpenCheckWindow(const std::string& source) {
  std::optional<db::Tree> tree = db::Tree::Open(source);
  if (!tree) return false;
  auto* window = new CheckWindow(std::move(*tree), ShowFileCallback(), this);
  window->SetClock(evidence_.Clock());
  window->setAttribute(Qt::WA_DeleteOnClose);
  checkWindow_ = window;
  window->show();
  window->Start();
  return true;
}

TimelineWindow* MainDlg::LastTimelineWindow() const { return timelineWindow_; }

void MainDlg::OnTimeline() {
  if (!OpenTimelineWindow(DatabaseSource(controller_, *pathBox_)))
    ShowMessageBox(QStringLiteral("Timeline"), kNoDatabaseText);
}

bool MainDlg::OpenTimelineWindow(const std::string& source) {
  std::optional<db::Tree> tree = db::Tree::Open(source);
  if (!tree) return false;
  auto* window = new TimelineWindow(std::move(*tree), ShowFileCallback(), this);
  window->SetExportFootage([this](footage::ExportRequest request) { ExportFootage(std::move(request)); });
  window->SetClock(evidence_.Clock());
  window->setAttribute(Qt::WA_DeleteOnClose);
  timelineWindow_ = window;
  if (!recoveredRuns_.empty()) window->ShowRecoveredRuns(recoveredRuns_);
  window->show();
  window->Start();
  return true;
}

ExportWindow* MainDlg::LastExportWindow() const { return exportWindow_; }

QString MainDlg::AskExportFolder() {
  // Qt's own folder dialog, where the platform's may offer no New Folder.
  return QFileDialog::getExistingDirectory(this, QStringLiteral("Export Footage Into"), QDir::homePath(),
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

bool MainDlg::AskYesNo(const QString& caption, const QString& text) {
  return QMessageBox::question(this, caption, text) == QMessageBox::Yes;
}

bool MainDlg::CanExportFootage(ExportScope scope) const {
  switch (scope) {
    case ExportScope::Database: return true;
    case ExportScope::Block: return IsBlockFileView(controller_.GetViewKind());
    case ExportScope::SelectedChunks:
      return controller_.GetViewKind() == ViewKind::BlobData && contentsList_->selectionModel()->hasSelection();
  }
  return false;
}

void MainDlg::OnExportFootage(ExportScope scope) {
  const QString caption = QStringLiteral("Export Footage");
  if (!CanExportFootage(scope)) return;
  footage::ExportRequest request;
  request.source = DatabaseSource(controller_, *pathBox_);
  // Before the folder dialog: no folder is asked for an export that cannot run.
  if (!db::LocateDatabase(request.source)) {
    ShowMessageBox(caption, kNoDatabaseText);
    return;
  }
  if (scope != ExportScope::Database) {
    // The block of the file shown, as its own header names it.
    const std::optional<db::BlockFileHeader> file = db::ReadBlockFileHeader(controller_.CurrentPath());
    if (!file) {
      ShowMessageBox(caption, QStringLiteral("The block file shown cannot be read."));
      return;
    }
    request.block = file->header.BlockId();
    // The block's own type: another type of the tree may hold the same id.
    request.source = controller_.CurrentPath();
  }
  if (scope == ExportScope::SelectedChunks) {
    QModelIndexList rows = contentsList_->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
      request.chunks.push_back({*request.block, controller_.ContentsList().Record(static_cast<std::size_t>(row.row())).offset});
  }
  ExportFootage(std::move(request));
}

bool MainDlg::AskOutputFolder(const QString& caption, const QString& what, std::string& folder, bool& force) {
  // "No" to a folder that is not empty asks for another folder.
  QString chosen;
  for (;;) {
    chosen = AskExportFolder();
    if (chosen.isEmpty()) return false;
    if (QDir(chosen).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) break;
    if (AskYesNo(caption, QStringLiteral("%1 is not empty. Write the %2 into it, replacing files of the "
                                         "same names?").arg(chosen, what))) {
      force = true;
      break;
    }
  }
  folder = LocalPath(chosen);
  return true;
}

void MainDlg::ExportFootage(footage::ExportRequest request) {
  if (!AskOutputFolder(QStringLiteral("Export Footage"), QStringLiteral("export"), request.outDir, request.force))
    return;
  evidence_.ApplyTo(request);
  auto* window = new ExportWindow(std::move(request), this);
  window->SetVerifyImage(evidence_.VerifyImage());
  window->setAttribute(Qt::WA_DeleteOnClose);
  exportWindow_ = window;
  window->show();
  window->Start();
}

void MainDlg::OnReport() {
  const std::string source = DatabaseSource(controller_, *pathBox_);
  if (!db::LocateDatabase(source)) {
    ShowMessageBox(QStringLiteral("Report"), kNoDatabaseText);
    return;
  }
  auto* dialog = new ReportDialog(source, evidence_.Clock(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

}  // namespace merovin::ui
