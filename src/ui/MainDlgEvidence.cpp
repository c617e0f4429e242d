// The choices about the evidence the desktop hands on: the recorder clock's
// offset, the export's container and the image verification before an
// export. The choices themselves live in EvidenceChoices; these commands
// only ask for them and show them; the clock offset is remembered per
// database root where settings are kept.
#include <QAction>
#include <QActionGroup>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>

#include "database/Location.h"
#include "export/Container.h"
#include "ui/MainDlg.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::ui {
namespace {

constexpr int kStatusMessageMs = 4000;

// The settings key of a database root's clock offset: the root's path
// percent-encoded, so that its separators make no groups.
QString ClockOffsetKey(const std::string& root) {
  return QStringLiteral("clockOffsets/") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(root)));
}

// The root of the database of a file; empty outside one.
std::string RootOf(const std::string& path) {
  if (path.empty()) return {};
  const std::optional<db::Location> where = db::LocateDatabase(path);
  return where ? where->root : std::string();
}

bool ImagesBuilt() {
#ifdef MEROVIN_IMAGES
  return true;
#else
  return false;
#endif
}

bool IsContainerCommand(int command) {
  return command == ID_CONTAINER_NONE || command == ID_CONTAINER_MKV || command == ID_CONTAINER_MP4;
}

}  // namespace

void MainDlg::MarkEvidenceAction(QAction& action, int command) {
  const bool container = IsContainerCommand(command);
  if (!container && command != ID_VERIFY_IMAGE_ON_EXPORT) return;
  action.setCheckable(true);
  if (container) {
    // One container at a time: the menus draw the three as a choice of one.
    QObject* owner = action.parent();
    auto* group = owner->findChild<QActionGroup*>(QStringLiteral("exportContainers"), Qt::FindDirectChildrenOnly);
    if (!group) {
      group = new QActionGroup(owner);
      group->setObjectName(QStringLiteral("exportContainers"));
    }
    group->addAction(&action);
  }
  const bool built = container ? footage::ContainersBuilt() : ImagesBuilt();
  if (built) return;
  const QString note = container ? QStringLiteral("This build writes no MKV or MP4 files: the export writes the raw frames only.")
                                 : QStringLiteral("This build reads no disk images.");
  action.setText(action.text() + QStringLiteral(" (not in this build)"));
  action.setToolTip(note);
  action.setStatusTip(note);
}

bool MainDlg::UpdateEvidenceCommand(int command, CmdUI& ui) const {
  const std::optional<footage::ContainerKind>& container = evidence_.Container();
  switch (command) {
    case ID_CONTAINER_NONE:
      ui.checked = !container;
      break;
    case ID_CONTAINER_MKV:
      ui.checked = container == footage::ContainerKind::Mkv;
      break;
    case ID_CONTAINER_MP4:
      ui.checked = container == footage::ContainerKind::Mp4;
      break;
    case ID_VERIFY_IMAGE_ON_EXPORT:
      ui.checked = evidence_.VerifyImage();
      ui.enabled = ImagesBuilt();
      return true;
    default:
      return false;
  }
  ui.enabled = footage::ContainersBuilt();
  return true;
}

void MainDlg::OnExportContainer(std::optional<footage::ContainerKind> container) {
  evidence_.SetContainer(container);
}

void MainDlg::OnVerifyImageOnExport() {
  if (ImagesBuilt()) evidence_.SetVerifyImage(!evidence_.VerifyImage());
}

void MainDlg::OnClockOffset() {
  const QString caption = QStringLiteral("Clock Offset");
  const std::optional<QString> text = AskText(
      caption,
      QStringLiteral("How far the recorder's clock was from true time, [+|-][D:]HH:MM:SS[.fff]: true time = "
                     "recorder time + offset (2 minutes slow: +00:02:00). Empty: none."),
      QString::fromStdString(evidence_.ClockOffsetText()));
  if (!text) return;
  const std::string refusal = evidence_.SetClockOffset(text->toStdString());
  if (!refusal.empty()) return ShowMessageBox(caption, QString::fromStdString(refusal));
  if (const std::string root = RootOf(controller_.CurrentPath()); settings_ && !root.empty()) {
    if (evidence_.Clock().offset)
      settings_->setValue(ClockOffsetKey(root), QString::fromStdString(evidence_.ClockOffsetText()));
    else
      settings_->remove(ClockOffsetKey(root));
    clockRoot_ = root;
  }
  statusBar_->showMessage(evidence_.Clock().offset
                              ? QStringLiteral("Clock offset %1: the check, the timeline and exports give corrected times")
                                    .arg(QString::fromStdString(evidence_.ClockOffsetText()))
                              : QStringLiteral("No clock offset"),
                          kStatusMessageMs);
}

void MainDlg::RecallClockOffset() {
  if (!settings_) return;
  const std::string root = RootOf(controller_.CurrentPath());
  if (root.empty() || root == clockRoot_) return;
  const bool first = clockRoot_.empty();
  clockRoot_ = root;
  // An offset given before the first database was shown is that one's,
  // unless it has its own.
  if (first && evidence_.Clock().offset && !settings_->contains(ClockOffsetKey(root))) {
    settings_->setValue(ClockOffsetKey(root), QString::fromStdString(evidence_.ClockOffsetText()));
    return;
  }
  // A remembered text that no longer reads as an offset leaves none.
  if (!evidence_.SetClockOffset(settings_->value(ClockOffsetKey(root)).toString().toStdString()).empty())
    evidence_.SetClockOffset({});
}

}  // namespace merovin::ui
