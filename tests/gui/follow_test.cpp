// View > Follow in the desktop app: the file shown read again as it grows,
// with its rows equal to a fresh open's, the selection kept or following
// the end; and following stopped, with a word in the status bar, when the
// file is replaced or vanishes.
#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DemoDatabase.h"
#include "GuiTest.h"
#include "database/Database.h"
#include "support/BlockFixtures.h"
#include "support/TempDir.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::test {
namespace {

using ui::ID_FOLLOW;

constexpr int kFollowTimeoutMs = 20000;

std::vector<std::string> RowsOf(const Table& table) {
  std::vector<std::string> rows;
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    std::string text;
    for (std::size_t column = 0; column < table.ColumnCount(); ++column) text += table.CellText(row, column) + '\t';
    rows.push_back(std::move(text));
  }
  return rows;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The data file of the demo database's first block.
std::string DemoDataFile(const TempDir& dir) {
  const std::string schema = WriteDemoDatabase(dir, false);
  if (schema.empty()) return {};
  const std::optional<db::Database> database = db::Database::Open(schema);
  if (!database || database->Blocks().empty()) return {};
  return database->BlockFilePath(database->Blocks().front().id, kinds::FileKind::BlobData);
}

}  // namespace

class FollowTest : public QObject {
  Q_OBJECT
 private slots:
  void RowsAppendWithTheSelectionKeptOrFollowingTheEnd() {
    for (const bool atEnd : {false, true}) {
      TempDir dir;
      const std::string data = DemoDataFile(dir);
      QVERIFY(!data.empty());
      // What a fresh open of the whole file shows.
      TestDlg fresh;
      fresh.GetController().ShowFile(data);
      const Table& whole = fresh.GetController().ContentsList();
      const std::vector<std::string> expected = RowsOf(whole);
      QVERIFY(expected.size() >= 6);
      // The recorder has written two thirds of it so far, cut inside a node.
      const std::vector<std::uint8_t> bytes = ReadAll(data);
      const std::uint64_t cut = whole.Record(expected.size() * 2 / 3).offset + 10;
      QVERIFY(cut < bytes.size());
      std::filesystem::resize_file(data, cut);

      TestDlg dlg;
      dlg.show();
      dlg.GetController().ShowFile(data);
      const int before = static_cast<int>(dlg.GetController().ContentsList().RowCount());
      QVERIFY(before >= 3 && before < static_cast<int>(expected.size()));
      dlg.messages.clear();  // the cut file's own words, if any
      const int selected = atEnd ? before - 1 : 1;
      dlg.SelectRow(selected);
      QCOMPARE(dlg.ActionOf(ID_FOLLOW)->shortcut(), QKeySequence(Qt::Key_F9));
      dlg.ActionOf(ID_FOLLOW)->trigger();
      QVERIFY(dlg.IsFollowing());
      QVERIFY(dlg.ActionOf(ID_FOLLOW)->isChecked());

      // The rest is written where it stands: the same file grows.
      WriteAt(data, cut, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end()));
      QTRY_VERIFY_WITH_TIMEOUT(RowsOf(dlg.GetController().ContentsList()) == expected, kFollowTimeoutMs);

      const int rows = static_cast<int>(expected.size());
      const int mark = atEnd ? rows - 1 : selected;
      QCOMPARE(dlg.ContentsList()->SelectionMark(), mark);
      const QModelIndexList shown = dlg.ContentsList()->selectionModel()->selectedRows();
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown.front().row(), mark);
      QVERIFY(dlg.IsFollowing());
      QVERIFY(dlg.StatusBar()->currentMessage().startsWith(QStringLiteral("following")));
      // Reading the growing file again asked nothing of the user.
      QVERIFY(dlg.messages.empty());

      dlg.ActionOf(ID_FOLLOW)->trigger();
      QVERIFY(!dlg.IsFollowing());
      QCOMPARE(dlg.StatusBar()->currentMessage(), QStringLiteral("following stopped"));
    }
  }

  void FollowingStopsWhenTheFileIsReplacedOrVanishes() {
    for (const bool replaced : {true, false}) {
      TempDir dir;
      const std::string data = DemoDataFile(dir);
      QVERIFY(!data.empty());
      TestDlg dlg;
      dlg.show();
      dlg.GetController().ShowFile(data);
      const std::vector<std::string> rows = RowsOf(dlg.GetController().ContentsList());
      dlg.ActionOf(ID_FOLLOW)->trigger();
      QVERIFY(dlg.IsFollowing());
      if (replaced) {
        // Another file of the same length, renamed over the shown one.
        const std::string other = dir.Write("other.part", ReadAll(data));
        std::filesystem::rename(other, data);
      } else {
        std::filesystem::remove(data);
      }
      QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsFollowing(), kFollowTimeoutMs);
      QVERIFY(!dlg.ActionOf(ID_FOLLOW)->isChecked());
      QVERIFY(dlg.StatusBar()->currentMessage().contains(replaced ? QStringLiteral("replaced") : QStringLiteral("vanished")));
      // What was shown stays as it was read.
      QVERIFY(RowsOf(dlg.GetController().ContentsList()) == rows);
    }
    // A file that is not there is not followed.
    TestDlg dlg;
    dlg.ActionOf(ID_FOLLOW)->trigger();
    QVERIFY(!dlg.IsFollowing());
    QVERIFY(dlg.StatusBar()->currentMessage().startsWith(QStringLiteral("nothing to follow")));
  }
};

MEROVIN_GUI_TEST(FollowTest);

}  // namespace merovin::test

#include "follow_test.moc"
