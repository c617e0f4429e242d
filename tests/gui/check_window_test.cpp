// The desktop app's whole-database check: the window that runs it on a
// worker thread, lists its findings (sorted, filtered) with the summary, and
// shows a finding's file at its offset in the main window.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "GuiTest.h"
#include "check/Checker.h"
#include "DemoDatabase.h"
#include "nav/PathRules.h"
#include "support/TempDir.h"
#include "ui/CheckWindow.h"
#include "ui/FindingsModel.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::test {
namespace {

constexpr int kCheckTimeoutMs = 60000;

std::vector<check::Finding> FindingsOf(const std::string& path) {
  std::vector<check::Finding> findings;
  const std::optional<db::Database> database = db::Database::Open(path);
  if (!database) return findings;
  check::CheckControl control;
  control.sink = [&](const check::Finding& f) { findings.push_back(f); };
  check::CheckDatabase(*database, control);
  return findings;
}

QString Cell(const QTableView& table, int row, int column) {
  return table.model()->index(row, column).data().toString();
}

// The main window's check window, run to its end.
ui::CheckWindow* RunCheck(TestDlg& dlg) {
  dlg.OnCommand(ui::ID_CHECK_DATABASE);
  ui::CheckWindow* window = dlg.LastCheckWindow();
  if (window && !QTest::qWaitFor([window] { return !window->IsRunning(); }, kCheckTimeoutMs)) return nullptr;
  return window;
}

}  // namespace

class CheckWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void ADamagedDatabaseListsEveryFindingFilteredAndSorted() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, true);
    const std::vector<check::Finding> expected = FindingsOf(schema);
    QVERIFY(!expected.empty());
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    ui::CheckWindow* window = RunCheck(dlg);
    QVERIFY(window && !window->IsRunning());
    QVERIFY(window->isVisible());
    QTableView& table = *window->FindingsTable();
    // The check's own order until a column is clicked.
    QCOMPARE(table.model()->rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < table.model()->rowCount(); ++row) {
      const check::Finding& f = expected[static_cast<std::size_t>(row)];
      QCOMPARE(Cell(table, row, ui::FindingsModel::kCheck), QString::fromUtf8(f.check.data(), f.check.size()));
      QCOMPARE(Cell(table, row, ui::FindingsModel::kFile), QString::fromStdString(f.file));
      QCOMPARE(Cell(table, row, ui::FindingsModel::kMessage), QString::fromStdString(f.message));
    }
    auto count = [&](check::Severity severity) {
      return static_cast<long long>(std::count_if(expected.begin(), expected.end(),
                                                  [&](const check::Finding& f) { return f.severity == severity; }));
    };
    const long long errors = count(check::Severity::Error);
    QVERIFY(window->SummaryLabel()->text().contains(QStringLiteral("findings: %1 error").arg(errors)));
    QVERIFY(!window->CancelButton()->isEnabled());

    // The severity filter.
    struct FilterCase {
      int index;
      QString severity;
      long long rows;
    };
    const long long all = static_cast<long long>(expected.size());
    for (const FilterCase& c :
         {FilterCase{1, QStringLiteral("error"), errors}, FilterCase{2, QStringLiteral("warning"), count(check::Severity::Warning)},
          FilterCase{3, QStringLiteral("info"), count(check::Severity::Info)}, FilterCase{0, QString(), all}}) {
      window->SeverityFilter()->setCurrentIndex(c.index);
      QCOMPARE(static_cast<long long>(table.model()->rowCount()), c.rows);
      for (int row = 0; row < table.model()->rowCount() && !c.severity.isEmpty(); ++row)
        QCOMPARE(Cell(table, row, ui::FindingsModel::kSeverity), c.severity);
    }

    // Offsets sort as numbers, the findings without one first.
    table.sortByColumn(ui::FindingsModel::kOffset, Qt::AscendingOrder);
    long long previous = -1;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
      const QString text = Cell(table, row, ui::FindingsModel::kOffset);
      const long long offset = text.isEmpty() ? -1 : text.toLongLong();
      QVERIFY2(offset >= previous, qPrintable(text));
      previous = offset;
    }
  }

  void ADoubleClickShowsTheFindingsRowInTheMainWindow() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, true);
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    ui::CheckWindow* window = RunCheck(dlg);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView& table = *window->FindingsTable();
    // The first broken node of a data file: a finding with a file offset
    // inside a record the blob data view lists.
    int row = 0;
    while (row < table.model()->rowCount() && Cell(table, row, ui::FindingsModel::kCheck) != "data.broken-node") ++row;
    QVERIFY(row < table.model()->rowCount());
    const std::string file = Cell(table, row, ui::FindingsModel::kFile).toStdString();
    const std::uint64_t offset = Cell(table, row, ui::FindingsModel::kOffset).toULongLong();
    table.scrollTo(table.model()->index(row, 0));
    const QRect cell = table.visualRect(table.model()->index(row, ui::FindingsModel::kCheck));
    // A double-click reaches an item view as a press, then the double-click.
    QTest::mousePress(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(dlg.GetController().CurrentPath(), dir.Join(file));
    const int mark = dlg.ContentsList()->SelectionMark();
    QVERIFY(mark >= 0);
    QVERIFY(dlg.ContentsList()->IsSelectedAndFocused(mark));
    QCOMPARE(dlg.GetController().ContentsList().Record(static_cast<std::size_t>(mark)).offset, offset);
  }

  void ACleanDatabaseSaysIntactAndNoDatabaseSaysSo() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, false);
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    ui::CheckWindow* window = RunCheck(dlg);
    QVERIFY(window);
    QCOMPARE(window->FindingsTable()->model()->rowCount(), 0);
    QVERIFY(window->findChildren<QLabel*>().front()->text().contains(QStringLiteral("intact")));
    QVERIFY(window->SummaryLabel()->text().contains(QStringLiteral("findings: 0 errors, 0 warnings")));

    TempDir elsewhere;
    dlg.GetController().ShowFile(elsewhere.Write("loose.bdt", std::vector<std::uint8_t>(100, 0)));
    const std::size_t shown = dlg.messages.size();  // the view's own
    dlg.OnCommand(ui::ID_CHECK_DATABASE);
    QCOMPARE(dlg.messages.size(), shown + 1);
    QVERIFY(dlg.messages.back().text.contains(QStringLiteral("No database")));
    QCOMPARE(dlg.LastCheckWindow(), window);
  }

  // A dropped root of two types: every type is checked, each finding names
  // its type in a column of its own; a file of a type dropped gives that
  // type alone, without the column.
  void ADroppedRootOfTwoTypesChecksBothAndNamesEachFindingsType() {
    TempDir dir;
    QVERIFY(WriteTwoTypeDatabase(dir));
    std::vector<check::Finding> expected;
    check::CheckControl control;
    control.sink = [&](const check::Finding& f) { expected.push_back(f); };
    check::CheckTree(*db::Tree::Open(dir.Path()), control);
    QVERIFY(!expected.empty());
    TestDlg dlg;
    dlg.show();
    dlg.GetController().OnDropPath(dir.Path());
    ui::CheckWindow* window = RunCheck(dlg);
    QVERIFY(window);
    QTableView& table = *window->FindingsTable();
    QVERIFY(!table.isColumnHidden(ui::FindingsModel::kType));
    QCOMPARE(table.model()->rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < table.model()->rowCount(); ++row) {
      // Type 1 is intact: every finding is type 2's, in its folder.
      QCOMPARE(Cell(table, row, ui::FindingsModel::kType), QStringLiteral("type 2"));
      QVERIFY(Cell(table, row, ui::FindingsModel::kFile).contains(QString::fromStdString(DatabaseTypeGuid(2)->ToString(1))));
    }

    dlg.GetController().OnDropPath(*SchemaFilePath(dir.Path(), 2));
    ui::CheckWindow* alone = RunCheck(dlg);
    QVERIFY(alone && alone != window);
    QVERIFY(alone->FindingsTable()->isColumnHidden(ui::FindingsModel::kType));
    QCOMPARE(alone->FindingsTable()->model()->rowCount(), static_cast<int>(expected.size()));
  }

  void CancelStopsTheCheckAndClosingWaitsForIt() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, true);
    std::optional<db::Tree> tree = db::Tree::Open(schema);
    QVERIFY(tree);
    // Cancelled before its first block: the summary says so.
    ui::CheckWindow cancelled(*tree, nullptr);
    cancelled.Cancel();
    cancelled.Start();
    QVERIFY(QTest::qWaitFor([&] { return !cancelled.IsRunning(); }, kCheckTimeoutMs));
    QVERIFY(cancelled.findChildren<QLabel*>().front()->text().startsWith(QStringLiteral("Cancelled")));
    QVERIFY(!cancelled.CancelButton()->isEnabled());
    // A window closed while its check runs takes its thread down with it.
    auto running = std::make_unique<ui::CheckWindow>(std::move(*tree), nullptr);
    running->show();
    running->Start();
    running->close();
    running.reset();
  }
};

MEROVIN_GUI_TEST(CheckWindowTest);

}  // namespace merovin::test

#include "check_window_test.moc"
