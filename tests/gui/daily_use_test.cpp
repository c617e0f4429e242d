// What daily use asks of the main window beyond its template: it fits the
// screen, a view's message comes after its rows are painted, the status bar,
// history, find and go to, copy and export, the hex pane, the menus and
// shortcuts, and the state kept between runs.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <QMessageBox>
#include <QHelpEvent>
#include <fstream>
#include <sstream>

#include "ActiveWindow.h"
#include "GuiTest.h"
#include "app/CsvTable.h"
#include "support/BlockFixtures.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"
#include "ui/CommandTable.h"
#include "ui/HexPane.h"
#include "ui/dialog/MessageBox.h"
#include "ui/dialog/ListSplitter.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"
#include "ui/dialog/SizeGripWnd.h"

namespace merovin::test {
namespace {

// Drives the whole main window through TestDlg the way a user would, with keys, clicks and menu
// actions, on small schema and data files written to a temporary folder. A slot typically writes
// its files, shows the dialog with ShowActive so that shortcuts reach it, opens a file through the
// controller and then reads the widgets back. Answers to modal questions are put into TestDlg's
// fields before the command that asks for them. PaintWatchDlg adds a record of what had been
// painted when a message came up.
std::string WriteSchema(const TempDir& dir, const std::string& name, std::vector<std::uint32_t> ids) {
  return dir.Write(name, SchemaSpec::WithBlockIds(ids).Bytes());
}

// Four chunk nodes, the second broken (its size field 76).
std::string WriteBrokenData(const TempDir& dir) {
  BlobDataFileSpec spec;
  spec.nodes.resize(4);
  for (ChunkNodeSpec& node : spec.nodes) node.streamInfos.resize(1);
  // Rows count from 0, so the broken node is row 1 in the tests that open this file, and it is the
  // only broken one.
  spec.nodes[1].sizeField = 76;
  return dir.Write("00010002.bdt", spec.Bytes());
}

// Takes the first QLabel in the status bar and relies on there being one. Passing messages are not
// in this label; tests read those with currentMessage().
QString StatusText(const ui::MainDlg& dlg) { return dlg.StatusBar()->findChild<QLabel*>()->text(); }

int Mark(const ui::MainDlg& dlg) { return dlg.ContentsList()->SelectionMark(); }

// Records, when a message box would open, what the contents list showed at
// its latest paint.
class PaintWatchDlg : public TestDlg {
 public:
  // Members are built before this body runs, so watch_ is ready here. The filter sits on the
  // viewport because that is the widget an item view paints on. Qt drops a filter from the objects
  // it watches when the filter is destroyed, so watch_ may go before the list does.
  PaintWatchDlg() { ContentsList()->viewport()->installEventFilter(&watch_); }
  // Stays -1 until the first paint, which tells "never painted" from "painted empty".
  int rowsPainted = -1;
  // Grows in step with messages: entry i here and in headerRowsAtMessage belongs to messages[i].
  std::vector<int> rowsPaintedAtMessage;
  std::vector<int> headerRowsAtMessage;

 protected:
  // The contents count is the one last painted, while the header count is read from the model at
  // this moment, so only the first says anything about the screen.
  void ShowMessageBox(const QString& caption, const QString& text) override {
    rowsPaintedAtMessage.push_back(rowsPainted);
    headerRowsAtMessage.push_back(HeaderList()->model()->rowCount());
    TestDlg::ShowMessageBox(caption, text);
  }

 private:
  struct Watch : QObject {
    PaintWatchDlg* dlg;
    explicit Watch(PaintWatchDlg* d) : dlg(d) {}
    // Runs before the viewport handles the event, so it notes the row count about to be painted.
    // Returning false lets the event go on; true would swallow the paint.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) dlg->rowsPainted = dlg->ContentsList()->model()->rowCount();
      return false;
    }
  } watch_{this};
};

}  // namespace

// Each slot builds its own dialog, so none depends on what another left behind. Where a slot also
// has a TempDir it is declared first, so the files outlive the dialog that shows them.
class DailyUseTest : public QObject {
  Q_OBJECT
 private slots:
  void TheWindowFitsTheScreenAndShrinksFar() {
    TestDlg dlg;
    ShowActive(dlg);
    const QRect free = dlg.screen()->availableGeometry();
    // The limit is nine tenths of the free area, in whole pixels: on a screen with 1280 x 1000
    // free, at most 1152 x 900.
    QVERIFY(dlg.width() <= free.width() * 9 / 10 && dlg.height() <= free.height() * 9 / 10);
    QVERIFY(free.contains(dlg.frameGeometry().topLeft()));
    QVERIFY(dlg.minimumSize().width() <= 640 && dlg.minimumSize().height() <= 400);
    dlg.resize(dlg.minimumSize());
    // Every list ends above the status bar, inside the window; the size grip
    // stands beside the status bar, not over the contents list.
    const QRect contents = dlg.ContentsList()->geometry();
    const QRect status = dlg.StatusBar()->geometry();
    // QRect's bottom() is the last row inside the rectangle, so "less than top()" means the two
    // share no pixel row.
    QVERIFY(contents.bottom() < status.top());
    QVERIFY(dlg.HeaderList()->geometry().bottom() <= contents.bottom());
    QVERIFY(dlg.rect().contains(contents) && dlg.rect().contains(status));
    QVERIFY(!dlg.SizeGrip()->geometry().intersects(contents));
    QVERIFY(contents.height() > 50 && contents.width() > 200);
  }

  void TheSplitterMovesTheListsEdge() {
    TestDlg dlg;
    ShowActive(dlg);
    const int gap = dlg.ListGap();
    const int before = dlg.HeaderList()->width();
    dlg.SetHeaderWidth(before + 100);
    QCOMPARE(dlg.HeaderList()->width(), before + 100);
    // right() is the last column inside the rectangle, so + 1 gives the first one beyond it. With
    // the header list at x = 10 and 200 wide, right() is 209, the splitter starts at 210 and the
    // contents list at 210 + gap.
    QCOMPARE(dlg.ContentsList()->x(), dlg.HeaderList()->geometry().right() + 1 + gap);
    QCOMPARE(dlg.Splitter()->x(), dlg.HeaderList()->geometry().right() + 1);
    // It keeps its width as the window grows.
    dlg.resize(dlg.size() + QSize(100, 50));
    QCOMPARE(dlg.HeaderList()->width(), before + 100);
  }

  void AViewsMessageComesAfterItsRowsArePainted() {
    TempDir dir;
    // Seven blocks against the data file's four nodes: with equal counts a stale paint could not
    // be told from a fresh one.
    const std::string schema = WriteSchema(dir, "Database.scm", {1, 2, 3, 4, 5, 6, 7});
    const std::string data = WriteBrokenData(dir);
    PaintWatchDlg dlg;
    ShowActive(dlg);
    dlg.GetController().ShowFile(schema);
    // Lets the schema's rows really be painted, so that rowsPainted holds the old file's count
    // before the next one is opened.
    QCoreApplication::processEvents();
    // No events are processed between this call and the checks, so the new rows have to be painted
    // inside ShowFile, ahead of the message.
    dlg.GetController().ShowFile(data);
    QCOMPARE(dlg.messages.size(), std::size_t{1});
    QCOMPARE(dlg.messages[0].text, QStringLiteral("Broken!!!"));
    QCOMPARE(dlg.rowsPaintedAtMessage[0], 4);  // the new file's rows, not the schema's
    QCOMPARE(dlg.headerRowsAtMessage[0], 16);
  }

  void TheStatusBarSaysWhatIsShown() {
    TempDir dir;
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().ShowFile(WriteBrokenData(dir));
    QVERIFY2(StatusText(dlg).contains(QStringLiteral("4 rows")), qPrintable(StatusText(dlg)));
    QVERIFY(StatusText(dlg).contains(QStringLiteral("1 broken")));
    QVERIFY(StatusText(dlg).contains(QStringLiteral("BlobData")));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("00010002.bdt - Merovin"));
    struct Case {
      std::string path;
      QString says;
    };
    // A path with no file, a file of three bytes, and 80 bytes that are no database header. All go
    // through the same dialog, so each reason must also replace the one before it.
    const Case cases[] = {
        {dir.Join("missing.scm"), QStringLiteral("cannot open")},
        {dir.Write("short.lbk", {24, 0, 0}), QStringLiteral("the file ends early")},
        {dir.Write("odd.scm", std::vector<std::uint8_t>(80, 1)), QStringLiteral("not a database file")},
    };
    for (const Case& c : cases) {
      dlg.GetController().ShowFile(c.path);
      QVERIFY2(StatusText(dlg).startsWith(c.says), qPrintable(StatusText(dlg)));
    }
    QCOMPARE(dlg.messages.size(), std::size_t{1});  // only the view's own "Broken!!!"
  }

  void BackAndForwardByKeysButtonsAndMouse() {
    TempDir dir;
    const std::string a = WriteSchema(dir, "a.scm", {1, 2, 3});
    const std::string b = WriteSchema(dir, "b.scm", {4, 5});
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().OnDropPath(a);
    // The history has to bring this row back as well as the file. Row 2 does not exist in b.scm,
    // which has two rows, so a mark of 2 cannot be left over from there.
    dlg.ContentsList()->SelectRow(2);
    dlg.GetController().OnDropPath(b);
    Press(dlg.ContentsList(), QKeySequence(Qt::ALT | Qt::Key_Left));
    QCOMPARE(dlg.GetController().CurrentPath(), a);
    QCOMPARE(Mark(dlg), 2);
    QVERIFY(dlg.ContentsList()->IsSelectedAndFocused(2));
    Press(dlg.ContentsList(), QKeySequence(Qt::ALT | Qt::Key_Right));
    QCOMPARE(dlg.GetController().CurrentPath(), b);
    QTest::mouseClick(dlg.ContentsList()->viewport(), Qt::BackButton);
    QCOMPARE(dlg.GetController().CurrentPath(), a);
    QTest::mouseClick(dlg.ContentsList()->viewport(), Qt::ForwardButton);
    QCOMPARE(dlg.GetController().CurrentPath(), b);
    // The bar's states follow the history on its update timer, which a slow
    // run may not have reached since the last move: take them now.
    auto* bar = static_cast<ui::CDlgToolBar*>(dlg.ExtraBar());
    bar->OnIdleUpdateCmdUI(true);
    // Counts on Back being the first action of the bar. The history stands at b.scm here, with
    // a.scm behind it, so the button has to be enabled.
    QAction* back = bar->actions()[0];
    QVERIFY(back->isEnabled());
    back->trigger();
    QCOMPARE(dlg.GetController().CurrentPath(), a);
  }

  void FindGoToAndBrokenRowsFromTheKeyboard() {
    TempDir dir;
    const std::string data = WriteBrokenData(dir);
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().ShowFile(data);
    Press(dlg.ContentsList(), QKeySequence(Qt::Key_F8));
    QCOMPARE(Mark(dlg), 1);
    Press(dlg.ContentsList(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    // There is only one broken row, so looking backwards from it must leave the mark where it is.
    QCOMPARE(Mark(dlg), 1);
    // Go to: a row number, a file offset in hex or decimal.
    const std::uint64_t third = dlg.GetController().ContentsList().Record(2).offset;
    // Each Ctrl+G takes one answer. A bare "3" is row 3, counted from 0; an offset five bytes into
    // row 2 gives row 2; the byte just before that row still belongs to row 1. "99" fits none of
    // the four rows, so the mark stays at 1 and the status bar names the number.
    dlg.answers = {QStringLiteral("3"), QStringLiteral("0x%1").arg(third + 5, 0, 16),
                   QStringLiteral("@%1").arg(third - 1), QStringLiteral("99")};
    const int expected[] = {3, 2, 1, 1};
    for (int row : expected) {
      Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_G));
      QCOMPARE(Mark(dlg), row);
    }
    QVERIFY(dlg.StatusBar()->currentMessage().contains(QStringLiteral("99")));
    // Find: the first hit after the mark, F3 the next, wrapping.
    dlg.answers = {QStringLiteral("Broken")};
    // Starting on the last row forces the search to wrap round to reach row 1.
    dlg.ContentsList()->SelectRow(3);
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(Mark(dlg), 1);
    dlg.answers = {QStringLiteral("---")};
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(Mark(dlg), 1);  // only the broken row shows dashes
    // F3 repeats the last search without a new answer. Its only hit is the row it starts from, so
    // it goes all the way round and ends there.
    Press(dlg.ContentsList(), QKeySequence(Qt::Key_F3));
    QCOMPARE(Mark(dlg), 1);
  }

  void CopyAndExportTheTable() {
    TempDir dir;
    const std::string schema = WriteSchema(dir, "Database.scm", {1, 2, 3});
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().ShowFile(schema);
    auto* list = dlg.ContentsList();
    list->SelectRow(2);
    // Row 0 joins the selection after row 2, yet its line is expected first: copied rows follow
    // the table's order, not the order of selection.
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Press(list, QKeySequence(Qt::CTRL | Qt::Key_C));
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);  // titles, two rows, and the final line end
    QVERIFY(lines[0].startsWith(QStringLiteral("uBlockId\t")));
    QVERIFY(lines[1].startsWith(QStringLiteral("00010000\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("00030000\t")));

    dlg.fileToSave = QString::fromStdString(dir.Join("out.csv"));
    dlg.ActionOf(ui::ID_EXPORT_TABLE)->trigger();
    std::ifstream in(dir.Join("out.csv"), std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    std::ostringstream expected;
    // The expected text comes from the same list through PrintCsv, which is told nothing of the
    // two rows selected above. So this checks that the export saves the whole table, not how CSV
    // is laid out.
    PrintCsv(dlg.GetController().ContentsList(), expected);
    QCOMPARE(saved.str(), expected.str());
  }

  void TheHexPaneShowsTheSelectedRowsBytes() {
    TempDir dir;
    const std::string schema = WriteSchema(dir, "Database.scm", {7, 8});
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().ShowFile(schema);
    QVERIFY(!dlg.IsHexPaneShown());
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QVERIFY(dlg.IsHexPaneShown() && dlg.GetHexPane()->isVisible());
    QVERIFY(dlg.ContentsList()->geometry().bottom() < dlg.GetHexPane()->geometry().top());
    auto* list = dlg.ContentsList();
    list->setCurrentIndex(list->model()->index(1, 0));
    // The second record follows the 65-byte header and one record of 101 bytes, so it starts at
    // 166.
    QCOMPARE(dlg.GetHexPane()->Dump().offset, std::uint64_t{65 + 101});
    QCOMPARE(dlg.GetHexPane()->Dump().bytes.size(), std::size_t{101});
    QVERIFY(dlg.GetHexPane()->DumpText().contains(QStringLiteral("+4  uBlockId")));
    // The current cell's field is highlighted; a click on a byte makes its
    // field the current cell.
    QCOMPARE(dlg.GetHexPane()->extraSelections().size(), 4);
    // Finds a point on the screen for a place in the dump's text: the caret's rectangle at that
    // position, moved two pixels right so that the click lands on the digit and not on the edge
    // before it.
    const QPoint byteOfId = dlg.GetHexPane()->cursorRect(
        [&] {
          QTextCursor c(dlg.GetHexPane()->document());
          // The bytes start at character 12 of the line and take three characters each, so byte 6
          // is at 12 + 18 = 30.
          c.setPosition(12 + 3 * 6);  // first line, the record's byte 6 (inside uBlockId at 4..7)
          return c;
        }()).center() + QPoint(2, 0);
    // Moves the current cell away from column 0 first; otherwise the check after the click would
    // hold even if the click did nothing. The row stays the same, so the point worked out above
    // still lies on the same byte.
    list->setCurrentIndex(list->model()->index(1, 3));
    QTest::mouseClick(dlg.GetHexPane()->viewport(), Qt::LeftButton, {}, byteOfId);
    QCOMPARE(list->currentIndex().column(), 0);
    QCOMPARE(list->currentIndex().row(), 1);
    // A header row shows the header's bytes with its field.
    dlg.HeaderList()->setCurrentIndex(dlg.HeaderList()->model()->index(9, 0));
    QCOMPARE(dlg.GetHexPane()->Dump().offset, std::uint64_t{0});
    QCOMPARE(dlg.GetHexPane()->Dump().bytes.size(), std::size_t{65});
    QCOMPARE(dlg.GetHexPane()->extraSelections().size(), 4);  // BlockCount
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QVERIFY(!dlg.IsHexPaneShown() && !dlg.GetHexPane()->isVisible());
  }

  void MessageBoxesLeaveRoomForTheirCaption() {
    TestDlg dlg;
    const std::unique_ptr<QMessageBox> box = ui::CreateMessageBox(&dlg, QStringLiteral("merovin"), QStringLiteral("Broken!!!"));
    box->show();
    // The text is about as short as the caption, so a box sized by its text alone could cut the
    // caption off. The box's own font serves as the measure, with 150 pixels on top.
    QVERIFY(box->width() >= box->fontMetrics().horizontalAdvance(QStringLiteral("merovin")) + 150);
    box->close();
  }

  void CellsShowNumbersRightTintBrokenRowsAndTellCutOffTexts() {
    TempDir dir;
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().ShowFile(WriteBrokenData(dir));
    const QAbstractItemModel* model = dlg.ContentsList()->model();
    // The mask drops the vertical flags, so that a cell that is also centred vertically still
    // compares equal to plain AlignRight or AlignLeft.
    auto alignment = [&](int row, int column) {
      return model->index(row, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment(0, 0), Qt::AlignRight);  // "No."
    QCOMPARE(alignment(0, 2), Qt::AlignLeft);   // "AvId"
    QCOMPARE(alignment(0, 9), Qt::AlignRight);  // "uVideoDataSize"
    QVERIFY(!model->index(0, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
    // A cut-off cell: its whole text in a tooltip; a cell that fits: none.
    auto* list = dlg.ContentsList();
    list->header()->resizeSection(2, 30);
    const QPoint cut = list->visualRect(model->index(0, 2)).center();
    // Sent straight to the viewport, the event needs no resting mouse pointer. It carries the
    // point twice, in the viewport's coordinates and in the screen's.
    QHelpEvent help(QEvent::ToolTip, cut, list->viewport()->mapToGlobal(cut));
    QCoreApplication::sendEvent(list->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), model->index(0, 2).data().toString());
    list->header()->resizeSection(2, 400);
    // The point is about 15 pixels into column 2 and still lies in it at a width of 400, so the
    // same event can be sent again. Qt may hide a tooltip with a delay, hence the wait that
    // follows.
    QCoreApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  void EveryCommandHasAMenuEntryAndItsKeys() {
    TestDlg dlg;
    ShowActive(dlg);
    QStringList inMenus;
    // Only top-level entries that open a menu are followed, and only one level down, so a command
    // placed in a deeper submenu would count as absent.
    for (QAction* menu : dlg.CommandMenu()->actions())
      if (menu->menu())
        for (QAction* action : menu->menu()->actions()) inMenus << action->text();
    for (const ui::CommandEntry& entry : ui::CommandTable()) {
      QAction* action = dlg.ActionOf(entry.command);
      QVERIFY(action);
      QVERIFY2(inMenus.contains(action->text()), entry.menuText);
      // Holds both ways: a command without keys in the table must have no shortcut, and one with
      // keys must have one. The keys field is read as a string, so an entry without keys needs an
      // empty string and not a null pointer.
      QCOMPARE(action->shortcut().isEmpty(), *entry.keys == 0);
    }
    // Every toolbar command has its menu entry.
    for (QAction* button : dlg.ToolBar()->actions())
      if (!button->isSeparator()) QVERIFY(dlg.ActionOf(button->property("merovinCommand").toInt()));
    QCOMPARE(dlg.ActionOf(ui::ID_NEXT_BLOCK)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Down));
    QCOMPARE(dlg.ActionOf(ui::IDC_BROWSE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // The row menu offers the jumps, copy, hex and export.
    std::unique_ptr<QMenu> rowMenu(dlg.CreateRowMenu(&dlg));
    QStringList offered;
    for (QAction* action : rowMenu->actions()) offered << action->text();
    for (const char* text : {"Jump Blob &Index", "&Copy Rows", "He&x Pane", "&Export Table..."})
      QVERIFY2(offered.contains(QString::fromLatin1(text)), text);
    // Comes last because it closes the window, after which no shortcut would reach it.
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(!dlg.isVisible());
  }

  void BrowseAndOpenFolderStartFromTheFileShown() {
    TempDir dir;
    const std::string schema = WriteSchema(dir, "Database.scm", {1});
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().ShowFile(schema);
    QCOMPARE(dlg.BrowseFolder(), QString::fromStdString(dir.Path()));
    QVERIFY(ui::MainDlg::BrowseFilters().contains(QStringLiteral("*.bdt")));
    QVERIFY(ui::MainDlg::BrowseFilters().endsWith(QStringLiteral("All Files (*)")));
    // A database folder takes the drop's road.
    const std::string db = dir.Join("R/Database");
    dir.MakeDir("R/Database");
    dlg.folderToOpen = QString::fromStdString(db);
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    // The new folder holds no schema file, so only the path is compared, with the one a drop of
    // the same folder would lead to.
    QCOMPARE(dlg.GetController().CurrentPath(), dlg.GetController().DropTarget(db));
  }

  void WidthsPaneAndRecentFilesAreRemembered() {
    TempDir dir;
    const std::string schema = WriteSchema(dir, "Database.scm", {1});
    const std::string other = WriteSchema(dir, "Other.scm", {2});
    // Both dialogs use this one file in the temporary folder, which keeps the test away from the
    // user's own settings.
    const QString ini = QString::fromStdString(dir.Join("merovin.ini"));
    {
      TestDlg dlg;
      dlg.UseSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
      ShowActive(dlg);
      dlg.OpenPath(schema);
      dlg.ContentsList()->header()->resizeSection(0, 234);
      dlg.OpenPath(other);  // the same view: the width stays
      QCOMPARE(dlg.ContentsList()->header()->sectionSize(0), 234);
      dlg.OnHexPane();
      dlg.SetHeaderWidth(300);
      // Closing the dialog and leaving the block end the first run. The second dialog can know the
      // widths, the pane and the file list only from the ini file.
      dlg.close();
    }
    TestDlg dlg;
    dlg.UseSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    ShowActive(dlg);
    QVERIFY(dlg.IsHexPaneShown());
    QCOMPARE(dlg.HeaderList()->width(), 300);
    // The file opened last comes first.
    QCOMPARE(dlg.RecentFiles(), (std::vector<std::string>{other, schema}));
    dlg.GetController().ShowFile(schema);
    QCOMPARE(dlg.ContentsList()->header()->sectionSize(0), 234);
  }
};

// Defines a static object that registers the class under its own name with the test program. The
// .moc file has to be included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
MEROVIN_GUI_TEST(DailyUseTest);

}  // namespace merovin::test

#include "daily_use_test.moc"
