// Database > Recover Footage...: the choices, the folder, then the recovery
// in its window; the runs it found go to the timeline windows.
#include <QLineEdit>

#include "source/Containers.h"
#include "ui/LocalPaths.h"
#include "ui/MainDlg.h"
#include "ui/RecoverDialog.h"
#include "ui/RecoverWindow.h"
#include "ui/TimelineWindow.h"

namespace merovin::ui {
namespace {

// What a recovery scans by default: the disk image volume holding the file
// shown (else the path box), or that file itself on the host.
QString DefaultRecoverSource(const std::string& shown) {
  if (const std::optional<source::Origin> origin = source::OriginOf(shown); origin && !origin->volume.empty())
    return QString::fromStdString(origin->container + "/" + origin->volume);
  return QString::fromStdString(shown);
}

}  // namespace

RecoverWindow* MainDlg::LastRecoverWindow() const { return recoverWindow_; }

int MainDlg::RunRecoverDialog(RecoverDialog& dialog) { return dialog.exec(); }

void MainDlg::OnRecoverFootage() {
  const QString caption = QStringLiteral("Recover Footage");
  const std::string& shown = controller_.CurrentPath();
  RecoverDialog dialog(DefaultRecoverSource(shown.empty() ? LocalPath(pathBox_->text()) : shown), this);
  if (RunRecoverDialog(dialog) != QDialog::Accepted) return;
  std::optional<recover::RecoverRequest> request = dialog.Request();
  if (!request) return;
  if (!AskOutputFolder(caption, QStringLiteral("recovered footage"), request->outDir, request->force)) return;
  request->clock = evidence_.Clock();
  auto* window = new RecoverWindow(std::move(*request), this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  recoverWindow_ = window;
  connect(window, &RecoverWindow::Finished, this, [this, window] {
    if (!window->Summary() || window->Summary()->runs.empty()) return;
    recoveredRuns_ = window->Summary()->runs;
    if (timelineWindow_) timelineWindow_->ShowRecoveredRuns(recoveredRuns_);
  });
  window->show();
  window->Start();
}

}  // namespace merovin::ui
