// merovin [PATH]: the desktop inspector; PATH, when given, is shown at start.
#include <QApplication>

#include "ui/CommandLine.h"
#include "ui/WinApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("merovin"));

  const merovin::ui::CommandLine line = merovin::ui::ParseCommandLine(argc, argv);
  merovin::ui::WinApp app;
  app.SetStartPath(line.path);
  app.SetScreenshotFile(line.screenshotFile);
  app.SetHeaderHidden(line.hideHeader);
  app.SetHexPane(line.hexPane);
  app.SetGrabScreen(line.grabScreen);
  app.SetSelectRow(line.selectRow);
  app.SetStartCheck(line.check);
  app.SetStartTimeline(line.timeline, line.timelineBlock);
  app.SetStartFollow(line.follow);
  return app.Run();
}
