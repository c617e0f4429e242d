// What a daily user of the desktop meets beyond the views: the history's
// keys after the menu was open, Open Database Folder on any folder of a
// database, the window's keys while the path box has the focus, settings
// kept apart from the user's own, the window's size and place between runs,
// the recent files, the export's folder questions, the hex pane's cut
// payload, the status bar's word on a checksum and a folder, the
// timeline's first size, the export folder dialog's New Folder, and the
// windows opened at start waiting for the main window.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ActiveWindow.h"
#include "DemoDatabase.h"
#include "GuiTest.h"
#include "support/BlockFixtures.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"
#include "ui/CheckWindow.h"
#include "ui/ExportWindow.h"
#include "ui/HexPane.h"
#include "ui/TimelineWindow.h"
#include "ui/WhenActive.h"
#include "ui/WinApp.h"
#include "ui/WindowPlace.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::test {
namespace {

// Puts a schema file listing the given block ids into the temporary folder and returns what
// TempDir::Write gives back, which the tests use as the file's path.
std::string WriteSchema(const TempDir& dir, const std::string& name, std::vector<std::uint32_t> ids) {
  return dir.Write(name, SchemaSpec::WithBlockIds(ids).Bytes());
}

// Looks only at the menu's own entries, not at nested ones, and compares the whole title, so the
// mnemonic's ampersand belongs in it: "&File" matches, "File" does not. The menu passed in must
// not be null, also where one call's result feeds the next.
QMenu* SubMenu(QMenu* menu, const QString& title) {
  for (QAction* action : menu->actions())
    if (action->menu() && action->text() == title) return action->menu();
  return nullptr;
}

// The same exact comparison as SubMenu, for plain entries; null when no entry has the text.
QAction* EntryOf(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Upper bound in milliseconds for qWaitFor, which returns as soon as its condition holds, so the
// full minute is spent only when a test is about to fail.
constexpr int kWaitMs = 60000;

// Reads the first QLabel found below the status bar, so there must be one.
QString StatusText(const ui::MainDlg& dlg) { return dlg.StatusBar()->findChild<QLabel*>()->text(); }

// Answers the export's folder dialog from a list, in turn; then cancels.
class FolderListDlg : public TestDlg {
 public:
  // Folders still to be answered, the next one at the front; fill it before the export command
  // runs.
  std::vector<QString> folders;

 protected:
  // Each call uses up one folder. The check for an empty list comes first because front() on an
  // empty vector is undefined.
  QString AskExportFolder() override {
    if (folders.empty()) return {};
    const QString folder = folders.front();
    folders.erase(folders.begin());
    return folder;
  }
};

// The export's real folder dialog, asked directly.
class RealFolderDlg : public ui::MainDlg {
 public:
  // Derives from MainDlg itself, not from TestDlg, so that the call reaches the program's own
  // dialog instead of a prepared answer.
  QString Ask() { return AskExportFolder(); }
};

// These two functions form the BaseLibrary handed to WinApp below: the first loads nothing and
// returns 1, the second has nothing to release.
int NoBaseLibrary() { return 1; }
void NoRelease() {}

// Records where the started window keeps its settings.
class SettingsApp : public ui::WinApp {
 public:
  SettingsApp() : WinApp(BaseLibrary{&NoBaseLibrary, &NoRelease}) {}
  QString settingsFile;

 protected:
  // Returns at once instead of running the window, so Run() comes back without a user. A window
  // without settings leaves settingsFile empty, which the test checks for separately.
  int RunModal(ui::MainDlg& dialog) override {
    if (dialog.Settings()) settingsFile = dialog.Settings()->fileName();
    return QDialog::Rejected;
  }
};

}  // namespace

// Qt Test runs each private slot as a test of its own, and a failed QVERIFY or QCOMPARE returns
// from the slot at that point. Each test therefore builds its own folders and dialog and leans on
// no other test having run.
class DeskTest : public QObject {
  Q_OBJECT
 private slots:
  void ForwardFollowsTheHistoryAfterTheMenuWasOpen() {
    TempDir dir;
    const std::string a = WriteSchema(dir, "a.scm", {1, 2});
    const std::string b = WriteSchema(dir, "b.scm", {3});
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().OnDropPath(a);
    dlg.GetController().OnDropPath(b);
    // At the newest entry the menu disables Forward.
    dlg.CommandMenu()->popup(dlg.mapToGlobal(QPoint(10, 10)));
    // The menu is closed again before a key is pressed; what counts is the state it leaves on the
    // actions it shares with the shortcuts.
    dlg.CommandMenu()->hide();
    // The popup took the keyboard, so the dialog is made active again before it is sent shortcuts.
    ShowActive(dlg);
    Press(dlg.ContentsList(), QKeySequence(Qt::ALT | Qt::Key_Left));
    QCOMPARE(dlg.GetController().CurrentPath(), a);
    // Qt does not fire the shortcut of a disabled action. If Forward were still disabled from the
    // popup, this press would do nothing and the path would stay at a.
    Press(dlg.ContentsList(), QKeySequence(Qt::ALT | Qt::Key_Right));
    QCOMPARE(dlg.GetController().CurrentPath(), b);
  }

  void OpenDatabaseFolderTakesAnyFolderOfTheDatabase() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, false);
    QVERIFY(!schema.empty());
    // Cuts the 20 characters of "/Schema/Database.scm" off the end, so that P/Schema/Database.scm
    // leaves P.
    const std::string typeFolder = schema.substr(0, schema.size() - std::string("/Schema/Database.scm").size());
    TestDlg dlg;
    ShowActive(dlg);
    // From the outermost folder inward: the one holding the database, its Database folder, the
    // folder above Schema, and a data folder beside Schema. All four have to lead to the same
    // schema file.
    for (const std::string& folder : {dir.Path(), dir.Join("Database"), typeFolder, typeFolder + "/Data/0001"}) {
      // Another file is shown first, or the comparison below would pass on the path left by the
      // round before. It also lies directly in dir.Path(), the first folder tried, and must not be
      // taken for the database's schema.
      dlg.GetController().OnDropPath(WriteSchema(dir, "other.scm", {9}));
      dlg.folderToOpen = QString::fromStdString(folder);
      Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
      QCOMPARE(dlg.GetController().CurrentPath(), schema);
      QVERIFY(dlg.messages.empty());
      // The same folder given at start, dropped or chosen from Recent Files.
      dlg.GetController().OnDropPath(WriteSchema(dir, "other.scm", {9}));
      // The second way in: no folder dialog is involved, the path goes straight to OpenPath, after
      // the current file was changed away again.
      dlg.OpenPath(folder);
      QCOMPARE(dlg.GetController().CurrentPath(), schema);
    }
  }

  void TheWindowsKeysWorkWhileThePathBoxHasTheFocus() {
    TempDir dir;
    const std::string schema = WriteSchema(dir, "Database.scm", {1, 2});
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().OnDropPath(schema);
    dlg.PathBox()->setFocus();
    // The answer for the save dialog has to be set before the key is pressed. The size check
    // afterwards covers a missing file too, since QFileInfo gives 0 for one.
    dlg.fileToSave = QString::fromStdString(dir.Join("out.csv"));
    Press(dlg.PathBox(), QKeySequence(Qt::CTRL | Qt::Key_E));
    // What Export Table writes is tested beside the other commands.
    QVERIFY(QFileInfo(dlg.fileToSave).size() > 0);
    // Copying the box's own text stays the box's.
    dlg.PathBox()->selectAll();
    // The box shows the current file's path, so after selecting all of it the clipboard must hold
    // the schema's path and not rows copied from the list.
    Press(dlg.PathBox(), QKeySequence(QKeySequence::Copy));
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(schema));
  }

  void TheTestsKeepTheirSettingsApartFromTheUsers() {
    SettingsApp app;
    QCOMPARE(app.Run(), 0);
    // Checked on its own first, so that a window without any settings is told apart from one whose
    // settings lie in the wrong place.
    QVERIFY(!app.settingsFile.isEmpty());
    // ".qttest" is the folder that Qt's standard paths use in test mode on Unix.
    QVERIFY2(app.settingsFile.contains(QStringLiteral("/.qttest/")), qPrintable(app.settingsFile));
  }

  void TheWindowsSizeAndPlaceAreKept() {
    TempDir dir;
    const QString ini = QString::fromStdString(dir.Join("merovin.ini"));
    // setGeometry and geometry both leave out the window's frame, so the same rectangle can be set
    // in the first run and compared in the second.
    const QRect kept(40, 50, 660, 430);
    {
      // The inner scope ends the first run completely: the dialog is closed and destroyed before
      // the second one reads the same ini file. Each dialog gets its settings before it is shown.
      TestDlg dlg;
      dlg.UseSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
      ShowActive(dlg);
      dlg.setGeometry(kept);
      dlg.close();
    }
    TestDlg dlg;
    dlg.UseSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    ShowActive(dlg);
    QCOMPARE(dlg.geometry(), kept);
  }

  // The file shown and the database windows open at the end come back;
  // a database that is gone since is left out.
  void TheFileAndDatabaseWindowsOpenAtTheEndComeBack() {
    // The ini file and the lasting database sit in folders that outlive both runs; the database
    // that disappears gets a folder inside the inner scope.
    TempDir dir, kept;
    const QString ini = QString::fromStdString(dir.Join("merovin.ini"));
    const std::string schema = WriteDemoDatabase(kept, false);
    std::string goneRoot;
    {
      // Declared before the dialog and therefore destroyed after it, so this database is still
      // there while the first run closes and is missing by the time of the second.
      TempDir gone;
      const std::string goneSchema = WriteDemoDatabase(gone, false);
      TestDlg dlg;
      dlg.UseSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
      ShowActive(dlg);
      dlg.OpenPath(schema);
      QVERIFY(dlg.OpenTimelineWindow(schema));
      QVERIFY(dlg.OpenCheckWindow(schema));
      // Opened last, so that LastTimelineWindow is this database's window when its root is noted
      // on the next line.
      QVERIFY(dlg.OpenTimelineWindow(goneSchema));
      goneRoot = dlg.LastTimelineWindow()->DatabaseRoot();
      dlg.close();
    }
    TestDlg dlg;
    dlg.UseSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    ShowActive(dlg);
    // Restoring is a call of its own; the test makes it after the settings are set and the window
    // is shown.
    dlg.RestoreSession();
    QCOMPARE(dlg.GetController().CurrentPath(), schema);
    QVERIFY(dlg.LastCheckWindow() && dlg.LastTimelineWindow());
    // Two timelines were open at the end of the first run. Exactly one may come back, and its root
    // must not be that of the deleted database.
    QCOMPARE(dlg.findChildren<ui::TimelineWindow*>().size(), 1);
    QCOMPARE(dlg.findChildren<ui::CheckWindow*>().size(), 1);
    QVERIFY(dlg.LastTimelineWindow()->DatabaseRoot() != goneRoot);
    QCOMPARE(dlg.LastCheckWindow()->DatabaseRoot(), dlg.LastTimelineWindow()->DatabaseRoot());
  }

  void AKeptPlaceComesBackOntoAScreenThatExists() {
    // The right screen starts at x = 1366, where the small one ends, so the two stand side by
    // side.
    const QRect small(0, 0, 1366, 768), wide(0, 0, 1920, 1080), right(1366, 0, 1920, 1080);
    const QSize smallest(640, 400);
    // One row of the table; an expected nullopt means that no place can be given, as with an empty
    // kept rectangle or no screens.
    struct Case {
      QRect kept;
      QList<QRect> screens;
      std::optional<QRect> expected;
    };
    // A rectangle that still lies on a screen stays as it is. Otherwise its size is fitted between
    // the smallest size and the screen, and it is centred: 800x600 on 1920x1080 gives x =
    // (1920-800)/2 = 560 and y = (1080-600)/2 = 240. On 1366x768, 100x100 grows to 640x400 at
    // (363, 184), and 2000x1200 shrinks to the whole screen. At y = -500 the lower 100 pixels
    // would still show, yet the window is moved to (283, 84).
    const Case cases[] = {
        {QRect(100, 100, 800, 600), {small}, QRect(100, 100, 800, 600)},
        {QRect(1500, 100, 800, 600), {small, right}, QRect(1500, 100, 800, 600)},
        // The screen on the right is gone.
        {QRect(2020, 100, 800, 600), {wide}, QRect(560, 240, 800, 600)},
        // Its title bar above the screen's top.
        {QRect(100, -500, 800, 600), {small}, QRect(283, 84, 800, 600)},
        // Off every screen, larger than the one left, or smaller than the
        // smallest window.
        {QRect(5000, 0, 2000, 1200), {small}, QRect(0, 0, 1366, 768)},
        {QRect(5000, 0, 100, 100), {small}, QRect(363, 184, 640, 400)},
        {QRect(), {small}, std::nullopt},
        {QRect(100, 100, 800, 600), {}, std::nullopt},
    };
    for (const Case& c : cases) QCOMPARE(ui::PlaceOnScreens(c.kept, c.screens, smallest), c.expected);
  }

  void RecentFilesHoldWhatTheUserOpenedAndAreCleared() {
    TempDir dir;
    const std::string a = WriteSchema(dir, "a.scm", {1});
    const std::string b = WriteSchema(dir, "b.scm", {2});
    TestDlg dlg;
    dlg.UseSettings(std::make_unique<QSettings>(QString::fromStdString(dir.Join("merovin.ini")), QSettings::IniFormat));
    ShowActive(dlg);
    dlg.OpenPath(a);
    dlg.GetController().ShowFile(b);  // navigation, not an opening
    dlg.fileToOpen = QString::fromStdString(b);
    // The file dialog's answer is b, so the list is now b, a.
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_O));
    dlg.folderToOpen = QString::fromStdString(dir.Path());
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    // Were this counted as an opening, a would move to the front and the order below would differ.
    dlg.GetController().ShowFile(a);
    // Newest first, and the folder is kept as the folder the user chose, not as a file found in
    // it.
    QCOMPARE(dlg.RecentFiles(), (std::vector<std::string>{dir.Path(), b, a}));

    QMenu* recent = SubMenu(SubMenu(dlg.CommandMenu(), QStringLiteral("&File")), QStringLiteral("&Recent Files"));
    QVERIFY(recent);
    // Qt sends this signal just before a menu is shown. Sending it by hand brings the entries up
    // to date without putting the menu on the screen.
    emit recent->aboutToShow();
    QAction* clear = EntryOf(recent, QStringLiteral("&Clear Recent Files"));
    QVERIFY(clear);
    clear->trigger();
    QVERIFY(dlg.RecentFiles().empty());
  }

  void NoToAFolderThatIsNotEmptyAsksAgainAndOpenFolderSaysWhereItFails() {
    TempDir dir, full, empty;
    const std::string schema = WriteDemoDatabase(dir, false);
    full.Write("kept.txt", {1});
    FolderListDlg dlg;
    dlg.GetController().OnDropPath(schema);
    // The first folder holds kept.txt and brings up the question, which the dialog answers with
    // No; the second is empty and is taken without asking. That makes exactly one question.
    dlg.folders = {QString::fromStdString(full.Path()), QString::fromStdString(empty.Path())};
    dlg.OnExportFootage(ui::MainDlg::ExportScope::Database);
    QCOMPARE(dlg.questions.size(), std::size_t{1});
    ui::ExportWindow* window = dlg.LastExportWindow();
    QVERIFY(window);
    QVERIFY(window->windowTitle().endsWith(QString::fromStdString(empty.Path())));
    QVERIFY(QTest::qWaitFor([window] { return !window->IsRunning(); }, kWaitMs));
    // Replaces the opening of the folder with one that reports failure, so the click tests the
    // message and starts no file manager.
    window->SetOpenUrl([](const QUrl&) { return false; });
    window->OpenFolderButton()->click();
    QVERIFY(window->StatusLabel()->text().contains(QString::fromStdString(empty.Path())));
  }

  void TheExportsFolderDialogMakesANewFolder() {
    TempDir dir;
    RealFolderDlg dlg;
    bool hadButton = false;
    // Ask() blocks in the dialog's own event loop, so the work on the dialog is queued beforehand
    // and runs inside that loop. The captured locals stay valid because Ask() returns only
    // afterwards.
    QTimer::singleShot(0, &dlg, [&] {
      auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!files) return;
      files->setDirectory(QString::fromStdString(dir.Path()));
      // The object name that Qt's own, non-native file dialog gives to its New Folder button.
      auto* newFolder = files->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
      hadButton = newFolder && newFolder->isVisible() && newFolder->isEnabled();
      if (hadButton) newFolder->click();
      // The folder just made is the one chosen.
      const QStringList made = QDir(QString::fromStdString(dir.Path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
      // The folder's name is Qt's choice, so it is read from the disk; the temporary folder was
      // empty, and one entry can only be the new one.
      if (made.size() == 1) files->selectFile(QString::fromStdString(dir.Path()) + "/" + made.front());
      // QFileDialog makes accept() protected, but as a slot it can be called by name.
      QMetaObject::invokeMethod(files, "accept");
    });
    const QString chosen = dlg.Ask();
    QVERIFY(hadButton);
    QVERIFY(QFileInfo(chosen).isDir());
    QCOMPARE(QFileInfo(chosen).absolutePath(), QFileInfo(QString::fromStdString(dir.Path())).absoluteFilePath());
  }

  void WindowsOpenedAtStartWaitForTheMainWindowToBeActive() {
    QWidget window;
    int runs = 0;
    // The fallback delay is ten minutes, far beyond the one minute of kWaitMs, so the run seen
    // below can come only from the window becoming active.
    ui::WhenActive::Run(window, [&runs] { ++runs; }, 600000);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    ShowActive(window);
    QVERIFY(QTest::qWaitFor([&runs] { return runs == 1; }, kWaitMs));
    // A further activation must not run the work again.
    window.activateWindow();
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
    // Where no window manager activates it, the work runs after a while.
    QWidget never;
    // This window is not shown at all, so only the delay of 0 can start the work.
    ui::WhenActive::Run(never, [&runs] { ++runs; }, 0);
    QVERIFY(QTest::qWaitFor([&runs] { return runs == 2; }, kWaitMs));
  }

  void TheHexPaneSaysThatMoreOfAPayloadFollows() {
    TempDir dir;
    BlobDataFileSpec spec;
    spec.nodes.resize(2);
    // The pane dumps the first 64 bytes: of 300, 300 - 64 = 236 are left to announce, while the 10
    // of the second node fit and need no such line.
    spec.nodes[0].audioDataSize = 300;
    spec.nodes[1].audioDataSize = 10;
    TestDlg dlg;
    dlg.GetController().ShowFile(dir.Write("00010002.bdt", spec.Bytes()));
    dlg.OnHexPane();
    const QString more = QStringLiteral("236 more bytes");
    dlg.ContentsList()->setCurrentIndex(dlg.ContentsList()->model()->index(0, 0));
    QVERIFY2(dlg.GetHexPane()->DumpText().contains(more), qPrintable(dlg.GetHexPane()->DumpText()));
    dlg.ContentsList()->setCurrentIndex(dlg.ContentsList()->model()->index(1, 0));
    QVERIFY(!dlg.GetHexPane()->DumpText().contains(QStringLiteral("more bytes")));
  }

  void TheStatusBarNamesABadChecksumAndAFolderWithoutADatabase() {
    TempDir dir;
    SchemaSpec bad = SchemaSpec::WithBlockIds({1});
    // Both files list block 1, so the replaced checksum is what sets this one apart from good.scm.
    bad.storedChecksum = std::vector<std::uint8_t>{1, 2, 3, 4};
    TestDlg dlg;
    dlg.GetController().ShowFile(dir.Write("bad.scm", bad.Bytes()));
    QVERIFY2(StatusText(dlg).contains(QStringLiteral("the checksum does not verify")), qPrintable(StatusText(dlg)));
    // Shown in the same dialog, so this also proves that the earlier warning goes away.
    dlg.GetController().ShowFile(WriteSchema(dir, "good.scm", {1}));
    QVERIFY(!StatusText(dlg).contains(QStringLiteral("checksum")));
    dlg.GetController().OnDropPath(dir.MakeDir("nothing"));
    QCOMPARE(StatusText(dlg), QStringLiteral("no database in this folder"));
  }

  void TheTimelineOpensHighEnoughForItsLanes() {
    TempDir dir;
    TestDlg dlg;
    dlg.GetController().OnDropPath(WriteDemoDatabase(dir, false));
    dlg.OnTimeline();
    ui::TimelineWindow* window = dlg.LastTimelineWindow();
    QVERIFY(window);
    // Half the usable height of the screen it opened on: with 1040 usable pixels, at least 520.
    QVERIFY(window->height() >= window->screen()->availableGeometry().height() / 2);
  }

  // Database > Clock Offset refuses bad text with the reason and keeps the
  // offset before; the check and the timeline opened after it give the
  // corrected times, the views' own texts stay as they were.
  void TheClockOffsetIsRefusedOrKeptAndCorrectsTheWindows() {
    TempDir dir;
    TestDlg dlg;
    const std::string schema = WriteDemoDatabase(dir, true);
    dlg.GetController().OnDropPath(schema);
    const std::string shownBefore = dlg.GetController().ContentsList().CellText(0, 0);
    // One answer for each of the three Clock Offset commands, in order: a valid offset, a refused
    // text, and an empty one that clears it.
    dlg.answers = {QStringLiteral("+00:02:00"), QStringLiteral("2 minutes"), QString()};
    dlg.OnCommand(ui::ID_CLOCK_OFFSET);
    QVERIFY(dlg.messages.empty());
    dlg.OnCommand(ui::ID_CLOCK_OFFSET);
    QCOMPARE(dlg.messages.size(), std::size_t{1});
    QCOMPARE(dlg.messages[0].caption, QStringLiteral("Clock Offset"));
    QCOMPARE(dlg.messages[0].text, QStringLiteral("The clock offset wants '[+|-][D:]HH:MM:SS[.fff]' (true time = "
                                                  "recorder time + offset), not '2 minutes'."));
    // The offset from the first answer, written out with milliseconds: the refused text has not
    // replaced it.
    QCOMPARE(dlg.Evidence().ClockOffsetText(), std::string("+00:02:00.000"));
    QCOMPARE(dlg.GetController().ContentsList().CellText(0, 0), shownBefore);

    dlg.OnCommand(ui::ID_CHECK_DATABASE);
    ui::CheckWindow* check = dlg.LastCheckWindow();
    // The check works in the background; its summary is read only after it has ended.
    QVERIFY(check && QTest::qWaitFor([check] { return !check->IsRunning(); }, kWaitMs));
    QVERIFY2(check->SummaryLabel()->text().startsWith(QStringLiteral("Clock offset: +00:02:00.000")),
             qPrintable(check->SummaryLabel()->text()));
    dlg.OnCommand(ui::ID_TIMELINE);
    ui::TimelineWindow* timeline = dlg.LastTimelineWindow();
    QVERIFY(timeline && QTest::qWaitFor([timeline] { return !timeline->IsReading(); }, kWaitMs));
    QVERIFY2(timeline->RangeLabel()->text().contains(QStringLiteral("; corrected ")) &&
                 timeline->RangeLabel()->text().endsWith(QStringLiteral(", clock offset +00:02:00.000")),
             qPrintable(timeline->RangeLabel()->text()));

    // Empty text clears it: the next windows give the recorder's times only.
    dlg.OnCommand(ui::ID_CLOCK_OFFSET);
    QVERIFY(!dlg.Evidence().Clock().offset);
    dlg.OnCommand(ui::ID_CHECK_DATABASE);
    // Fetched again, since the command may have opened another window than the one checked above.
    check = dlg.LastCheckWindow();
    QVERIFY(check && QTest::qWaitFor([check] { return !check->IsRunning(); }, kWaitMs));
    QVERIFY(!check->SummaryLabel()->text().contains(QStringLiteral("Clock offset")));
  }
};

MEROVIN_GUI_TEST(DeskTest);

}  // namespace merovin::test

#include "desk_test.moc"
