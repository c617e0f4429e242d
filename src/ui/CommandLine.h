#pragma once
// The desktop program's command line: merovin [--check|--timeline]
// [--new-instance] [PATH], and the hidden options that tools/screenshots.sh
// uses. PATH is kept as the bytes given, so that a
// name that is not UTF-8 still opens.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace merovin::ui {

struct CommandLine {
  std::optional<std::string> path;  // the file or database folder to show at start
  QString screenshotFile;           // grab the window into this file, then exit
  bool hideHeader = false;          // start with the header list hidden
  bool hexPane = false;             // start with the hex pane shown
  bool grabScreen = false;          // the screenshot takes the whole screen, frames and all
  std::optional<int> selectRow;     // the contents row selected at start
  bool check = false;               // start the whole-database check of PATH
  bool timeline = false;            // open the timeline of PATH's database
  std::optional<std::uint32_t> timelineBlock;  // ... zoomed to this block (base/TypedText.h)
  bool newInstance = false;         // start another program even when one runs
  bool follow = false;              // start View > Follow on PATH
};

// Reads the arguments that QApplication left (it takes out its own). --help
// prints the usage and exits, as does an unknown option.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace merovin::ui
