// merovin [PATH]: the desktop inspector; PATH, when given, is shown at start.
#include <QApplication>

#include "ui/CommandLine.h"
#include "ui/SingleInstance.h"
#include "ui/WinApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("merovin"));

  const merovin::ui::CommandLine line = merovin::ui::ParseCommandLine(argc, argv);
  // A start from the file manager while Merovin runs shows the file in the
  // running window. A screenshot run always stands alone.
  merovin::ui::SingleInstance instance(merovin::ui::InstanceSocketName());
  const bool shared = !line.newInstance && line.screenshotFile.isEmpty();
  if (shared && instance.HandOver({line.path, line.check, line.timeline, line.follow})) return 0;
  merovin::ui::WinApp app;
  if (shared && instance.Listen()) app.SetSingleInstance(&instance);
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
