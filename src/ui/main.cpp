// merovin [PATH]: the desktop inspector; PATH, when given, is shown at start.
#include <QApplication>
#include <QCommandLineParser>

#include "ui/WinApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("merovin"));

  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The file or database folder to show."));
  QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                QStringLiteral("Grab the window into FILE once it shows PATH, then exit."),
                                QStringLiteral("FILE"));
  screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(screenshot);
  parser.process(application);

  merovin::ui::WinApp app;
  if (!parser.positionalArguments().isEmpty())
    app.SetStartPath(parser.positionalArguments().first().toStdString());
  app.SetScreenshotFile(parser.value(screenshot));
  return app.Run();
}
