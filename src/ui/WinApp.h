#pragma once
// The application object: starts the base library, runs the main dialog
// modally, and releases the base library once the dialog is gone.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/SingleInstance.h"

namespace merovin::ui {

class MainDlg;

// A later start's request, shown in the running window: the path as a drop
// of it, the check or timeline it asks for, and the window to the front.
void TakeRequest(MainDlg& dialog, const OpenRequest& request);

class WinApp {
 public:
  // The base library's start and release; tests count the calls.
  struct BaseLibrary {
    int (*init)();
    void (*release)();
  };

  WinApp();
  explicit WinApp(BaseLibrary bases) : bases_(bases) {}
  virtual ~WinApp() = default;

  // A path given on the command line is shown at start, as a drop of it
  // would show it (a folder shows its database's schema file). With a screenshot file, the window is shown, grabbed into the
  // file, and closed instead of running; no message box waits for a click
  // then (the messages go to stderr).
  void SetStartPath(std::optional<std::string> path) { startPath_ = std::move(path); }
  void SetScreenshotFile(const QString& file) { screenshotFile_ = file; }
  // The header list is hidden before the start path is shown.
  void SetHeaderHidden(bool hidden) { headerHidden_ = hidden; }
  // The hex pane shows at start; the row is selected once the path shows.
  void SetHexPane(bool shown) { hexPane_ = shown; }
  void SetSelectRow(std::optional<int> row) { selectRow_ = row; }
  // The screenshot takes the whole screen, so that the window manager's
  // frame and the window's place show too.
  void SetGrabScreen(bool whole) { grabScreen_ = whole; }
  void SetStartCheck(bool check) { startCheck_ = check; }
  void SetStartFollow(bool follow) { startFollow_ = follow; }
  // The timeline's window opens at start, zoomed to a block when one is given.
  void SetStartTimeline(bool open, std::optional<std::uint32_t> block) {
    startTimeline_ = open;
    timelineBlock_ = block;
  }

  // Requests from later starts reach the main dialog through this, while
  // it runs.
  void SetSingleInstance(SingleInstance* instance) { instance_ = instance; }

  // Starts the base library, creates the main dialog, runs it modally and
  // destroys it. Returns 0.
  int InitInstance();
  // Releases the base library; the result is the program's exit code.
  int ExitInstance();
  // Both, in turn.
  int Run();

 protected:
  virtual int RunModal(MainDlg& dialog);

 private:
  int GrabScreenshot(MainDlg& dialog);

  BaseLibrary bases_;
  std::optional<std::string> startPath_;
  QString screenshotFile_;
  bool headerHidden_ = false;
  bool hexPane_ = false;
  bool grabScreen_ = false;
  bool startCheck_ = false;
  bool startTimeline_ = false;
  bool startFollow_ = false;
  std::optional<std::uint32_t> timelineBlock_;
  std::optional<int> selectRow_;
  SingleInstance* instance_ = nullptr;
};

}  // namespace merovin::ui
