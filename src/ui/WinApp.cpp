#include "ui/WinApp.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QSettings>
#include <QtGlobal>

#include "base/Crypto.h"
#ifdef MEROVIN_IMAGES
#include "image/Images.h"
#endif
#include "ui/CheckWindow.h"
#include "ui/TimelineWindow.h"
#include "ui/MainDlg.h"
#include "ui/WhenActive.h"

namespace merovin::ui {

void TakeRequest(MainDlg& dialog, const OpenRequest& request) {
  dialog.setWindowState((dialog.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  dialog.raise();
  dialog.activateWindow();
  if (request.path) dialog.OpenPath(*request.path);
  // The check's or timeline's window opens once the raised main window is
  // active, so that it stands on top.
  if (!request.check && !request.timeline && !request.follow) return;
  WhenActive::Run(dialog, [&dialog, request] {
    if (request.check) dialog.OnCheckDatabase();
    if (request.timeline) dialog.OnTimeline();
    if (request.follow) dialog.OnFollow();
  });
}

WinApp::WinApp() : WinApp(BaseLibrary{&Tovi::BasesInit, &Tovi::BasesRelease}) {}

int WinApp::InitInstance() {
  // A failure of the base library is not looked at; it never fails.
  bases_.init();
#ifdef MEROVIN_IMAGES
  // Paths running through a disk image read inside it, in every window.
  image::EnableImages();
#endif
  {
    MainDlg dialog;
    dialog.SetUnattended(!screenshotFile_.isEmpty());
    // A screenshot run starts from nothing remembered.
    if (screenshotFile_.isEmpty())
      dialog.UseSettings(std::make_unique<QSettings>(QStringLiteral("merovin"), QStringLiteral("merovin")));
    if (hexPane_) dialog.OnHexPane();
    if (headerHidden_) dialog.OnHeaderHide();
    // A path from the command line is taken as a drop of it: a file shows
    // itself, a database folder its schema file.
    if (startPath_) dialog.OpenPath(*startPath_);
    if (selectRow_) dialog.GetController().GoToRow(*selectRow_);
    const bool restore = !startPath_ && screenshotFile_.isEmpty() && !startCheck_ && !startTimeline_ && !startFollow_;
    // The windows opened at start (the check's, the timeline's, or the last
    // run's when no path is given) open once the main window is up and
    // active, so that they stand on top of it. A screenshot is taken with no
    // window manager to wait for.
    const auto openWindows = [this, &dialog, restore] {
      if (restore) dialog.RestoreSession();
      if (startCheck_) dialog.OnCheckDatabase();
      if (startTimeline_) {
        dialog.OnTimeline();
        if (TimelineWindow* window = dialog.LastTimelineWindow(); window && timelineBlock_)
          window->ZoomToBlock(*timelineBlock_);
      }
      if (startFollow_) dialog.OnFollow();
    };
    if (!screenshotFile_.isEmpty())
      QTimer::singleShot(0, &dialog, openWindows);
    else if (restore || startCheck_ || startTimeline_ || startFollow_)
      WhenActive::Run(dialog, openWindows);
    QMetaObject::Connection requests;
    if (instance_)
      requests = QObject::connect(instance_, &SingleInstance::Requested, &dialog,
                                  [&dialog](const OpenRequest& request) { TakeRequest(dialog, request); });
    RunModal(dialog);
    QObject::disconnect(requests);
  }
  return 0;
}

int WinApp::ExitInstance() {
  bases_.release();
  return 0;
}

int WinApp::Run() {
  InitInstance();
  return ExitInstance();
}

int WinApp::RunModal(MainDlg& dialog) {
  if (!screenshotFile_.isEmpty()) return GrabScreenshot(dialog);
  return dialog.exec();
}

int WinApp::GrabScreenshot(MainDlg& dialog) {
  // The pointer stays off the window, so no control shows hovered.
  QCursor::setPos(dialog.mapToGlobal(QPoint(dialog.width() / 2, dialog.height() + 200)));
  dialog.show();
  for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
  // A check's window is what the shot shows, once its check has ended.
  QWidget* shown = &dialog;
  if (CheckWindow* check = dialog.LastCheckWindow()) {
    QEventLoop wait;
    QObject::connect(check, &CheckWindow::Finished, &wait, &QEventLoop::quit);
    if (check->IsRunning()) wait.exec();
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    shown = check;
  }
  if (TimelineWindow* timeline = dialog.LastTimelineWindow()) {
    QEventLoop wait;
    QObject::connect(timeline, &TimelineWindow::Finished, &wait, &QEventLoop::quit);
    if (timeline->IsReading()) wait.exec();
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    shown = timeline;
  }
  QPixmap shot = shown->grab();
  if (grabScreen_ && dialog.screen()) {
    // The window manager frames and places the window in its own time.
    QEventLoop wait;
    QTimer::singleShot(1500, &wait, &QEventLoop::quit);
    wait.exec();
    shot = dialog.screen()->grabWindow(0);
  }
  if (!shot.save(screenshotFile_)) qWarning("merovin: cannot write %s", qPrintable(screenshotFile_));
  dialog.close();
  return 0;
}

}  // namespace merovin::ui
