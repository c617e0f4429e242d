// The commands about the whole database of the file shown: each finds the
// database from the current path (else the path box) and opens a window of
// its own, which calls back to show a file at a place.
#include <QLineEdit>

#include "database/Database.h"
#include "ui/CheckWindow.h"
#include "ui/LocalPaths.h"
#include "ui/MainDlg.h"

namespace merovin::ui {
namespace {

std::optional<db::Database> DatabaseOf(const Controller& controller, const QLineEdit& pathBox) {
  const std::string& shown = controller.CurrentPath();
  return db::Database::Open(shown.empty() ? LocalPath(pathBox.text()) : shown);
}

}  // namespace

CheckWindow* MainDlg::LastCheckWindow() const { return checkWindow_; }

void MainDlg::OnCheckDatabase() {
  std::optional<db::Database> database = DatabaseOf(controller_, *pathBox_);
  if (!database) {
    ShowMessageBox(QStringLiteral("Check Database"),
                   QStringLiteral("No database found here: the file shown (or the path box) must lie inside a "
                                  "database, with a readable schema file."));
    return;
  }
  auto show = [this](const std::string& path, std::optional<std::uint64_t> offset) {
    if (offset)
      controller_.ShowFileAtOffset(path, *offset);
    else
      controller_.OnDropPath(path);
    raise();
    activateWindow();
  };
  auto* window = new CheckWindow(std::move(*database), show, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  checkWindow_ = window;
  window->show();
  window->Start();
}

}  // namespace merovin::ui
