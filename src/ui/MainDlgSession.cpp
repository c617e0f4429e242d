// The session: what the window showed at its end comes back at the next
// start, as a desktop tool's user expects. Paths are kept as their bytes,
// so that a name that is not UTF-8 comes back whole.
#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QVariant>

#include "base/FileIo.h"
#include "database/Location.h"
#include "ui/CheckWindow.h"
#include "ui/MainDlg.h"
#include "ui/TimelineWindow.h"

namespace merovin::ui {
namespace {

const char* const kShownKey = "session/shown";
const char* const kCheckWindowsKey = "session/checkWindows";
const char* const kTimelineWindowsKey = "session/timelineWindows";

QByteArray Bytes(const std::string& path) { return QByteArray::fromStdString(path); }

template <typename Window>
QList<QVariant> OpenRoots(const QObject& owner) {
  QList<QVariant> roots;
  for (const Window* window : owner.findChildren<Window*>(Qt::FindDirectChildrenOnly))
    if (window->isVisible() && !roots.contains(Bytes(window->DatabaseRoot()))) roots << Bytes(window->DatabaseRoot());
  return roots;
}

}  // namespace

void MainDlg::SaveSession() {
  if (!settings_) return;
  const std::string& dropped = controller_.DroppedFolder();
  const std::string& shown = controller_.CurrentPath();
  // A dropped folder stands for what it showed; a later move keeps the file.
  settings_->setValue(kShownKey, Bytes(!dropped.empty() && db::IsWithin(shown, dropped) ? dropped : shown));
  settings_->setValue(kCheckWindowsKey, OpenRoots<CheckWindow>(*this));
  settings_->setValue(kTimelineWindowsKey, OpenRoots<TimelineWindow>(*this));
}

void MainDlg::RestoreSession() {
  if (!settings_) return;
  const std::string shown = settings_->value(kShownKey).toByteArray().toStdString();
  // A file gone since is not looked for: no message greets the start.
  if (!shown.empty() && (Tovi::FileSys::IsExistFile(shown) || Tovi::FileSys::IsExistFolder(shown)))
    controller_.OnDropPath(shown);
  for (const QVariant& root : settings_->value(kCheckWindowsKey).toList())
    OpenCheckWindow(root.toByteArray().toStdString());
  for (const QVariant& root : settings_->value(kTimelineWindowsKey).toList())
    OpenTimelineWindow(root.toByteArray().toStdString());
}

}  // namespace merovin::ui
