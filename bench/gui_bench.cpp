// Time from ShowFile of a schema file of 1,000,000 block records to the
// contents list's first painted frame, against the controller's fill alone
// (no window). Run by hand:
//
//   cmake --build --preset default --target merovin_gui_bench
//   QT_QPA_PLATFORM=offscreen TZ=UTC build/default/src/ui/merovin_gui_bench [ROWS]
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/HeadlessHost.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"
#include "ui/MainDlg.h"
#include "ui/dialog/ReportListView.h"

namespace {

using merovin::test::SchemaBlockSpec;
using merovin::test::SchemaSpec;

// Counts the paint events of one widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Counts the paint before the widget handles it; returning false passes the event on, so the
  // widget still paints as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Takes a copy, so sorting leaves the caller's run order alone. Five runs give index 2, the third
// smallest. The vector must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  constexpr int kRuns = 5;

  merovin::test::TempDir dir;
  SchemaSpec spec;
  spec.blocks.resize(rows);
  spec.allocColSize = 1000;  // the grid bounds the block count
  // One row more than the whole thousands, so the grid covers a remainder: 1500 blocks give 2 rows
  // and 2000 cells.
  spec.allocRowSize = static_cast<std::uint32_t>(rows / 1000 + 1);
  for (std::size_t i = 0; i < rows; ++i) {
    spec.blocks[i].blockId = static_cast<std::uint32_t>(i);
    spec.blocks[i].startTime = static_cast<std::int64_t>(i) * 1000000;
  }
  const std::string path = dir.Write("Database.scm", spec.Bytes());
  // The file is on disk by now, so the large spec is dropped before anything is timed.
  spec.blocks.clear();
  spec.blocks.shrink_to_fit();

  std::vector<double> fill, frame, fitWidths;
  for (int run = 0; run < kRuns; ++run) {
    // A fresh host and controller each run, built before the timer starts, so each fill begins
    // from an empty state.
    merovin::HeadlessHost host;
    merovin::Controller controller(host);
    QElapsedTimer timer;
    timer.start();
    controller.ShowFile(path);
    fill.push_back(timer.nsecsElapsed() / 1e6);
  }

  merovin::ui::MainDlg dialog;
  dialog.show();
  // Handles the paints caused by show() before the counter is installed, so that they are not
  // counted.
  QCoreApplication::processEvents();
  PaintCounter counter;
  // An item view paints its rows in the viewport, so the filter sits there and not on the list
  // itself.
  dialog.ContentsList()->viewport()->installEventFilter(&counter);
  for (int run = 0; run < kRuns; ++run) {
    counter.paints = 0;
    QElapsedTimer timer;
    timer.start();
    dialog.GetController().ShowFile(path);
    while (counter.paints == 0) QCoreApplication::processEvents();
    frame.push_back(timer.nsecsElapsed() / 1e6);
    // A time counts only when the model holds every row of the schema file.
    if (dialog.ContentsList()->model()->rowCount() != static_cast<int>(rows)) return 1;
  }
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    // Works on the rows left by the last ShowFile above, so this loop has to come after that one.
    dialog.OnContentsAutoWidth();
    fitWidths.push_back(timer.nsecsElapsed() / 1e6);
  }

  std::printf("rows                                   %zu\n", rows);
  std::printf("controller fill (ShowFile, no window)  %8.1f ms (median of %d)\n", Median(fill), kRuns);
  std::printf("ShowFile to first painted frame        %8.1f ms\n", Median(frame));
  std::printf("window's share                         %8.1f ms\n", Median(frame) - Median(fill));
  std::printf("Contents Auto Column Width             %8.1f ms\n", Median(fitWidths));
  return 0;
}
