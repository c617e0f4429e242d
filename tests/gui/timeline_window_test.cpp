// The desktop app's timeline window: lanes from the schema at once, events
// and damage read on a worker thread, zoom and pan by wheel, drag and keys,
// tooltips, a click that shows the block's data file at the nearest chunk,
// and Save Picture.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "DemoDatabase.h"
#include "GuiTest.h"
#include "nav/PathRules.h"
#include "records/ValueForms.h"
#include "support/TempDir.h"
#include "timeline/Timeline.h"
#include "ui/ExportWindow.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"
#include "ui/TimelineView.h"
#include "ui/TimelineWindow.h"

namespace merovin::test {
namespace {

constexpr int kReadTimeoutMs = 60000;

// A database with pauses, events and an overlap, and damage when asked.
std::string WriteGapsDatabase(const TempDir& dir, bool damaged) {
  mkdb::Options options;
  options.streams = 2;
  options.blocks = 4;
  options.nodes = 40;
  options.gaps = true;
  options.damage = damaged;
  mkdb::DatabaseSummary summary;
  std::string error;
  if (!mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) return {};
  return dir.Join(summary.schemaFile);
}

// The main window's timeline window, its block files read.
ui::TimelineWindow* OpenTimeline(TestDlg& dlg) {
  dlg.OnCommand(ui::ID_TIMELINE);
  ui::TimelineWindow* window = dlg.LastTimelineWindow();
  if (window && !QTest::qWaitFor([window] { return !window->IsReading(); }, kReadTimeoutMs)) return nullptr;
  return window;
}

// The middle of a block's bar in the view: its lane's block band.
QPoint BarPoint(const ui::TimelineView& view, std::size_t lane, const timeline::TimeRange& time) {
  const ui::TimelineGeometry& g = view.Geometry();
  const QRect plot = view.PlotRect();
  const double middle = (view.Scale().X(time.start) + view.Scale().X(time.end)) / 2;
  return QPoint(plot.left() + static_cast<int>(middle),
                plot.top() + static_cast<int>(lane) * g.laneHeight + g.laneHeight / 2);
}

void Wheel(QWidget* widget, QPoint at, int delta) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

class TimelineWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void LanesComeFromTheSchemaAndEventsAndDamageFillIn() {
    TempDir dir;
    const std::string schema = WriteGapsDatabase(dir, true);
    QVERIFY(!schema.empty());
    const std::optional<db::Database> database = db::Database::Open(schema);
    QVERIFY(database);
    timeline::Timeline expected = timeline::BuildOverview(*database, {});
    for (timeline::StreamTimeline& stream : expected.streams) {
      timeline::ReadEvents(*database, stream, {});
      timeline::ReadDamage(*database, stream, {});
    }
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    ui::TimelineWindow* window = OpenTimeline(dlg);
    QVERIFY(window && window->isVisible());
    const std::vector<timeline::StreamTimeline>& shown = window->View()->Streams();
    QCOMPARE(shown.size(), expected.streams.size());
    std::size_t damaged = 0, events = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      QCOMPARE(shown[i].text, expected.streams[i].text);
      QCOMPARE(shown[i].blocks.size(), expected.streams[i].blocks.size());
      QCOMPARE(shown[i].events.size(), expected.streams[i].events.size());
      QCOMPARE(shown[i].damaged.size(), expected.streams[i].damaged.size());
      QCOMPARE(shown[i].overlaps.size(), expected.streams[i].overlaps.size());
      damaged += shown[i].damaged.size();
      events += shown[i].events.size();
    }
    QVERIFY(damaged > 0 && events > 0);
    // The whole timeline shows at first.
    const timeline::TimeScale& scale = window->View()->Scale();
    for (const timeline::StreamTimeline& stream : shown) {
      QVERIFY(scale.Start() <= stream.First());
      QVERIFY(stream.Last() <= scale.End());
    }

    // A database nowhere: a message, and no window.
    TempDir elsewhere;
    dlg.GetController().ShowFile(elsewhere.Write("loose.bdt", std::vector<std::uint8_t>(100, 0)));
    const std::size_t messages = dlg.messages.size();
    dlg.OnCommand(ui::ID_TIMELINE);
    QCOMPARE(dlg.messages.size(), messages + 1);
    QVERIFY(dlg.messages.back().text.contains(QStringLiteral("No database")));
    QCOMPARE(dlg.LastTimelineWindow(), window);
  }

  void WheelDragAndKeysZoomAndPan() {
    TempDir dir;
    const std::string schema = WriteGapsDatabase(dir, false);
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    ui::TimelineWindow* window = OpenTimeline(dlg);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ui::TimelineView& view = *window->View();
    const timeline::TimeScale fitted = view.Scale();

    // The wheel zooms about the pointer: the time under it stays there.
    const QPoint at(view.width() * 2 / 3, view.height() / 2);
    const int plotLeft = view.PlotRect().left();
    const std::int64_t under = view.Scale().TimeAt(at.x() - plotLeft);
    Wheel(&view, at, 120);
    QVERIFY(view.Scale().Span() < fitted.Span());
    QVERIFY(std::llabs(view.Scale().TimeAt(at.x() - plotLeft) - under) <= view.Scale().PerPixel() + 1);
    Wheel(&view, at, -120);
    QVERIFY(std::abs(view.Scale().Span() - fitted.Span()) < 1e-3 * fitted.Span());

    // A drag to the left shows later time by as many pixels.
    const std::int64_t before = view.Scale().Start();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(&view, at - QPoint(50, 0));
    QTest::mouseMove(&view, at - QPoint(100, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at - QPoint(100, 0));
    QVERIFY(std::llabs(view.Scale().Start() - before - static_cast<std::int64_t>(100 * view.Scale().PerPixel())) <=
            view.Scale().PerPixel() + 1);

    // Keys: + and - zoom about the middle, arrows pan, Home fits all.
    view.setFocus();
    const double span = view.Scale().Span();
    QTest::keyClick(&view, Qt::Key_Plus);
    QCOMPARE(view.Scale().Span(), span / 2);
    QTest::keyClick(&view, Qt::Key_Minus);
    QCOMPARE(view.Scale().Span(), span);
    const std::int64_t start = view.Scale().Start();
    QTest::keyClick(&view, Qt::Key_Right);
    QVERIFY(view.Scale().Start() > start);
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.Scale(), fitted);
    QVERIFY(!window->RangeLabel()->text().isEmpty());
  }

  void TooltipNamesTheBlockAndAClickShowsItsNearestChunk() {
    TempDir dir;
    const std::string schema = WriteGapsDatabase(dir, false);
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    ui::TimelineWindow* window = OpenTimeline(dlg);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ui::TimelineView& view = *window->View();
    const timeline::StreamTimeline& stream = view.Streams().at(1);
    const timeline::BlockSpan block = stream.blocks.at(2);
    view.ZoomTo(block.time);
    const QPoint at = BarPoint(view, 1, block.time);
    const QString text = view.DescribeAt(at);
    QVERIFY2(text.contains(QString::fromStdString(FormatBlockId(block.id))), qPrintable(text));
    QVERIFY(text.contains(QString::fromStdString(FormatTime(block.time.start))));
    QVERIFY(view.DescribeAt(QPoint(2, 2)).isEmpty());  // the axis names nothing

    const std::int64_t clicked = view.Scale().TimeAt(at.x() - view.PlotRect().left());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    const std::optional<db::Database> database = db::Database::Open(schema);
    const std::string data = database->BlockFilePath(block.id, kinds::FileKind::BlobData);
    QCOMPARE(dlg.GetController().CurrentPath(), data);
    const std::optional<std::uint64_t> nearest = timeline::NearestChunk(data, clicked);
    QVERIFY(nearest);
    const int mark = dlg.ContentsList()->SelectionMark();
    QVERIFY(mark >= 0);
    QCOMPARE(dlg.GetController().ContentsList().Record(static_cast<std::size_t>(mark)).offset, *nearest);
  }

  void ExportsTheFootageOfABlockOrOfTheTimeShown() {
    TempDir dir, out;
    const std::string schema = WriteGapsDatabase(dir, false);
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    ui::TimelineWindow* window = OpenTimeline(dlg);
    QVERIFY(window);
    auto run = [&dlg](auto start) -> ui::ExportWindow* {
      ui::ExportWindow* before = dlg.LastExportWindow();
      start();
      ui::ExportWindow* started = dlg.LastExportWindow();
      if (!started || started == before) return nullptr;
      if (!QTest::qWaitFor([started] { return !started->IsRunning(); }, kReadTimeoutMs)) return nullptr;
      return started;
    };
    dlg.exportFolder = QString::fromStdString(out.MakeDir("block"));
    const ui::ExportWindow* block = run([window] { window->ExportBlock(1, 2); });
    QVERIFY(block && block->Summary());
    QCOMPARE(block->Summary()->status, footage::ExportStatus::Done);
    QCOMPARE(block->Summary()->chunksExported, std::uint64_t{40});  // every chunk of the block

    // The time shown: one block's time of one stream, then of every stream.
    window->View()->ZoomTo(window->View()->Streams().at(0).blocks.at(1).time);
    dlg.exportFolder = QString::fromStdString(out.MakeDir("stream"));
    const ui::ExportWindow* stream = run([window] { window->ExportShownTime(0); });
    dlg.exportFolder = QString::fromStdString(out.MakeDir("all"));
    const ui::ExportWindow* all = run([window] { window->ExportShownTime(std::nullopt); });
    QVERIFY(stream && stream->Summary() && all && all->Summary());
    QVERIFY(stream->Summary()->chunksExported >= 40);
    QVERIFY(all->Summary()->chunksExported > stream->Summary()->chunksExported);
    QVERIFY(all->Summary()->chunksExported < 2 * 4 * 40);  // not the whole database
  }

  // A dropped root of two types: the lanes of both, type after type, each
  // label naming its type; the damage is type 2's alone, and a block's
  // export stays within its own type. A third type folder without a schema
  // file is said in the status.
  void ADroppedRootOfTwoTypesShowsTheLanesOfBoth() {
    TempDir dir, out;
    QVERIFY(WriteTwoTypeDatabase(dir));
    QVERIFY(QDir().mkpath(QString::fromStdString(*TypeFolderPath(dir.Path(), 3) + "/Data")));
    TestDlg dlg;
    dlg.show();
    dlg.GetController().OnDropPath(dir.Path());
    ui::TimelineWindow* window = OpenTimeline(dlg);
    QVERIFY(window);
    const ui::TimelineView& view = *window->View();
    QCOMPARE(view.Streams().size(), std::size_t{4});
    for (std::size_t i = 0; i < view.Streams().size(); ++i) {
      const timeline::StreamTimeline& stream = view.Streams()[i];
      const int type = i < 2 ? 1 : 2;
      QCOMPARE(stream.type, type);
      QCOMPARE(view.Lanes()[i].text, stream.text + " (type " + std::to_string(type) + ")");
      QCOMPARE(stream.damaged.empty(), type == 1);
    }
    QVERIFY(window->StatusLabel()->text().contains(
        QStringLiteral("%1/Schema/Database.scm: %2")
            .arg(QString::fromStdString(DatabaseTypeGuid(3)->ToString(1)), QString::fromUtf8(db::kSchemaUnopened))));
    dlg.exportFolder = QString::fromStdString(out.Path());
    window->ExportBlock(2, 0);
    ui::ExportWindow* exported = dlg.LastExportWindow();
    QVERIFY(exported && QTest::qWaitFor([exported] { return !exported->IsRunning(); }, kReadTimeoutMs));
    QVERIFY(exported->Summary());
    // Type 1 holds the same block ids: only type 2's block of 12 chunks is read.
    const std::uint64_t chunks = exported->Summary()->chunksExported + exported->Summary()->chunksSkipped;
    QVERIFY(chunks > 0 && chunks <= 12);
    for (const std::string& name : exported->Summary()->files) QVERIFY(!name.starts_with("type"));

    // A file of type 1 dropped: that type alone, labels as before.
    dlg.GetController().OnDropPath(*SchemaFilePath(dir.Path(), 1));
    ui::TimelineWindow* alone = OpenTimeline(dlg);
    QVERIFY(alone && alone != window);
    QCOMPARE(alone->View()->Streams().size(), std::size_t{2});
    QCOMPARE(alone->View()->Lanes()[0].text, alone->View()->Streams()[0].text);
  }

  void SavePictureWritesPngAndSvgAndClosingWhileReadingIsSafe() {
    TempDir dir;
    const std::string schema = WriteGapsDatabase(dir, true);
    std::optional<db::Tree> tree = db::Tree::Open(schema);
    QVERIFY(tree);
    auto window = std::make_unique<ui::TimelineWindow>(std::move(*tree), nullptr);
    window->show();
    window->Start();
    QVERIFY(QTest::qWaitFor([&window] { return !window->IsReading(); }, kReadTimeoutMs));
    TempDir out;
    const QString png = QString::fromStdString(out.Join("timeline.png"));
    const QString svg = QString::fromStdString(out.Join("timeline.svg"));
    QVERIFY(window->SavePicture(png));
    QVERIFY(window->SavePicture(svg));
    const QImage image(png);
    QCOMPARE(image.size(), window->View()->PictureSize());
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("<svg"));
    QVERIFY(bytes.contains("motion"));  // the legend, as text
    QVERIFY(!window->SavePicture(QString::fromStdString(out.Join("no such folder/timeline.png"))));

    // A window closed while it reads takes its thread down with it.
    tree = db::Tree::Open(schema);
    auto reading = std::make_unique<ui::TimelineWindow>(std::move(*tree), nullptr);
    reading->show();
    reading->Start();
    reading->close();
    reading.reset();
  }
};

MEROVIN_GUI_TEST(TimelineWindowTest);

}  // namespace merovin::test

#include "timeline_window_test.moc"
