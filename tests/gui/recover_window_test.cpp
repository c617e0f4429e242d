// The desktop app's footage recovery: its choices, its folder, the scan on
// a worker thread with its summary, Cancel, and the runs it found drawn in
// the timeline window in their streams' lanes.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "DemoDatabase.h"
#include "GuiTest.h"
#include "support/TempDir.h"
#include "timeline/Picture.h"
#include "ui/RecoverDialog.h"
#include "ui/RecoverWindow.h"
#include "ui/TimelineView.h"
#include "ui/TimelineWindow.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::test {
namespace {

constexpr int kTimeoutMs = 60000;

// The main window whose recovery dialog takes `source` and OK (nothing when
// it is empty), keeping the source it offered.
class RecoverDlg : public TestDlg {
 public:
  QString source;
  QString offered;

 protected:
  int RunRecoverDialog(ui::RecoverDialog& dialog) override {
    offered = dialog.SourceEdit()->text();
    if (source.isEmpty()) return QDialog::Rejected;
    dialog.SourceEdit()->setText(source);
    return dialog.OkButton()->isEnabled() ? QDialog::Accepted : QDialog::Rejected;
  }
};

// A raw file of noise with the database's first data file written into it
// at a 4 KiB boundary; empty when there is none.
std::string WriteNoiseWithDataFile(const TempDir& db, const TempDir& into) {
  std::vector<std::string> dataFiles;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(db.Path()))
    if (entry.path().extension() == ".bdt") dataFiles.push_back(entry.path().string());
  if (dataFiles.empty()) return {};
  std::sort(dataFiles.begin(), dataFiles.end());
  std::ifstream in(dataFiles.front(), std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr std::size_t kAt = 256 << 10;
  std::vector<std::uint8_t> raw(kAt + file.size() + (512 << 10));
  std::mt19937_64 random(31);
  for (std::size_t i = 0; i + 8 <= raw.size(); i += 8) {
    const std::uint64_t v = random();
    std::memcpy(raw.data() + i, &v, 8);
  }
  std::copy(file.begin(), file.end(), raw.begin() + kAt);
  return into.Write("disk.raw", raw);
}

}  // namespace

class RecoverWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void ARecoveryShowsItsSummaryAndTheTimelineItsRuns() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, false);
    QVERIFY(!schema.empty());
    TempDir work;
    const std::string raw = WriteNoiseWithDataFile(dir, work);
    QVERIFY(!raw.empty());

    // The choices: a time that cannot be read or a stream that is none
    // keep OK refused, with the reason.
    ui::RecoverDialog choices(QString::fromStdString(raw));
    QVERIFY(choices.OkButton()->isEnabled());
    choices.FromEdit()->setText(QStringLiteral("yesterday"));
    QVERIFY(!choices.OkButton()->isEnabled());
    QVERIFY(!choices.ProblemLabel()->text().isEmpty());
    choices.FromEdit()->setText(QStringLiteral("2000/01/01 00:00:00"));
    choices.StreamEdit()->setText(QStringLiteral("camera"));
    QVERIFY(!choices.OkButton()->isEnabled());
    choices.StreamEdit()->clear();
    choices.ScanBox()->setCurrentIndex(2);
    const std::optional<recover::RecoverRequest> request = choices.Request();
    QVERIFY(request && request->from && !request->to);
    QCOMPARE(request->scan, recover::ScanScope::All);

    RecoverDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    dlg.OnCommand(ui::ID_TIMELINE);
    ui::TimelineWindow* timeline = dlg.LastTimelineWindow();
    QVERIFY(timeline);
    QVERIFY(QTest::qWaitFor([timeline] { return !timeline->IsReading(); }, kTimeoutMs));

    // Cancelled at the dialog: no folder is asked for.
    dlg.exportFolder = QString::fromStdString(work.MakeDir("out"));
    dlg.OnCommand(ui::ID_RECOVER_FOOTAGE);
    QCOMPARE(dlg.offered, QString::fromStdString(schema));
    QVERIFY(!dlg.LastRecoverWindow());

    dlg.source = QString::fromStdString(raw);
    dlg.OnCommand(ui::ID_RECOVER_FOOTAGE);
    ui::RecoverWindow* window = dlg.LastRecoverWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitFor([window] { return !window->IsRunning(); }, kTimeoutMs));
    QVERIFY(window->Summary());
    const recover::RecoverSummary& summary = *window->Summary();
    QCOMPARE(summary.status, recover::RecoverStatus::Done);
    QVERIFY(summary.chunks > 0);
    QCOMPARE(summary.scanned, std::uint64_t(std::filesystem::file_size(raw)));
    QCOMPARE(summary.streams.size(), std::size_t{1});
    QVERIFY2(window->SummaryLabel()->text().contains(QStringLiteral("recovered: %1 chunks").arg(summary.chunks)),
             qPrintable(window->SummaryLabel()->text()));
    QVERIFY(window->SummaryLabel()->text().contains(QString::fromStdString("stream " + summary.streams[0].stream)));
    QVERIFY(window->StatusLabel()->text().startsWith(QStringLiteral("Done")));
    QVERIFY(window->OpenFolderButton()->isEnabled());
    QVERIFY(QDir(dlg.exportFolder).exists(QStringLiteral("manifest.csv")));

    // One run, led to by the data file's header, in its stream's lane; its
    // tooltip says how it was found.
    QCOMPARE(summary.runs.size(), std::size_t{1});
    const recover::RecoveredRun& run = summary.runs.front();
    QCOMPARE(run.foundBy, recover::FoundBy::CarvedBlock);
    QCOMPARE(run.chunks, summary.chunks);
    ui::TimelineView* view = timeline->View();
    QCOMPARE(view->RecoveredRuns().size(), std::size_t{1});
    std::size_t lane = view->Lanes().size();
    for (std::size_t i = 0; i < view->Lanes().size(); ++i)
      if (view->Lanes()[i].recovered.Size() > 0) lane = i;
    QVERIFY(lane < view->Lanes().size());
    QCOMPARE(view->Streams()[lane].key, run.stream);
    QVERIFY(timeline->StatusLabel()->text().contains(QStringLiteral("Recovered runs: 1 shown")));
    // Following a recorder reads the schema again and rebuilds the lanes;
    // the runs stay in theirs.
    live::FollowEvent opened;
    opened.kind = live::FollowKind::Opened;
    timeline->FollowPresent(std::span(&opened, 1));
    QCOMPARE(view->Lanes()[lane].recovered.Size(), std::size_t{1});
    QVERIFY(timeline->StatusLabel()->text().contains(QStringLiteral("Recovered runs: 1 shown")));
    const ui::TimelineGeometry& g = view->Geometry();
    const QRect plot = view->PlotRect();
    const double middle = (view->Scale().X(run.first) + view->Scale().X(run.last)) / 2;
    const QPoint at(plot.left() + static_cast<int>(middle),
                    plot.top() + static_cast<int>(lane) * g.laneHeight + g.laneHeight / 2);
    const QString tip = view->DescribeAt(at);
    QVERIFY2(tip.contains(QStringLiteral("found by carved-block")), qPrintable(tip));
    QVERIFY(tip.contains(QStringLiteral("%1 chunks").arg(run.chunks)));

    // The picture draws it in its colour, and its legend names the ways.
    QImage picture(view->PictureSize(), QImage::Format_RGB32);
    {
      QPainter painter(&picture);
      view->PaintPicture(painter, picture.size());
    }
    const timeline::Rgb c = timeline::RecoveredRgb(static_cast<std::uint32_t>(run.foundBy));
    QCOMPARE(picture.pixelColor(at), QColor(c.r, c.g, c.b));

    // A timeline window opened later shows the runs too.
    timeline->close();
    dlg.OnCommand(ui::ID_TIMELINE);
    QVERIFY(dlg.LastTimelineWindow() && dlg.LastTimelineWindow() != timeline);
    QCOMPARE(dlg.LastTimelineWindow()->View()->RecoveredRuns().size(), std::size_t{1});
    QVERIFY(QTest::qWaitFor([&dlg] { return !dlg.LastTimelineWindow()->IsReading(); }, kTimeoutMs));
  }

  void CancelStopsTheRecoveryAndClosingWaitsForIt() {
    TempDir dir;
    QVERIFY(!WriteDemoDatabase(dir, false).empty());
    TempDir work;
    recover::RecoverRequest request;
    request.source = WriteNoiseWithDataFile(dir, work);
    request.outDir = work.MakeDir("cancelled");
    ui::RecoverWindow cancelled(request);
    cancelled.Cancel();
    cancelled.Start();
    QVERIFY(QTest::qWaitFor([&] { return !cancelled.IsRunning(); }, kTimeoutMs));
    QVERIFY(cancelled.Summary());
    QCOMPARE(cancelled.Summary()->status, recover::RecoverStatus::Cancelled);
    QVERIFY(cancelled.Summary()->scanned < std::filesystem::file_size(request.source));
    QVERIFY(cancelled.StatusLabel()->text().startsWith(QStringLiteral("Cancelled")));
    request.outDir = work.MakeDir("closed");
    auto running = std::make_unique<ui::RecoverWindow>(request);
    running->show();
    running->Start();
    running->close();
    running.reset();
  }
};

MEROVIN_GUI_TEST(RecoverWindowTest);

}  // namespace merovin::test

#include "recover_window_test.moc"
