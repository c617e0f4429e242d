// The desktop app's footage export: the whole database, the block shown or
// the chunks selected, each into a folder the user picks, run on a worker
// thread and summed up with the folder to open.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QActionGroup>
#include <QTest>
#include <fstream>

#include "GuiTest.h"
#include "DemoDatabase.h"
#include "support/TempDir.h"
#include "ui/ExportWindow.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::test {
namespace {

// The longest wait for one export, in milliseconds; a finished export ends the wait early.
constexpr int kExportTimeoutMs = 60000;

// Runs the command and waits for its export window to end.
ui::ExportWindow* RunExport(TestDlg& dlg, int command) {
  // Remembered so that a command that opened no window is recognised: LastExportWindow then still
  // gives the earlier one, whose summary would otherwise pass for the new result.
  ui::ExportWindow* before = dlg.LastExportWindow();
  dlg.OnCommand(command);
  ui::ExportWindow* window = dlg.LastExportWindow();
  if (!window || window == before) return nullptr;
  // A timeout gives null as well. Qt Test's macros return without a value and cannot be used in a
  // function with a result, so the callers check the pointer.
  if (!QTest::qWaitFor([window] { return !window->IsRunning(); }, kExportTimeoutMs)) return nullptr;
  return window;
}

// True only when the dialog knows the command and says outright that it is enabled; a state left
// unset counts as disabled.
bool Updated(const TestDlg& dlg, int command) {
  ui::CmdUI ui;
  return dlg.OnUpdateCommand(command, ui) && ui.enabled.value_or(false);
}

// Like Updated, for the check mark: unset counts as not checked.
bool Checked(const TestDlg& dlg, int command) {
  ui::CmdUI ui;
  return dlg.OnUpdateCommand(command, ui) && ui.checked.value_or(false);
}

}  // namespace

// The tests share no state; each writes its own demo database, and the exports go to folders in a
// second temporary folder, because a target inside the database is refused.
class ExportWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void TheWholeDatabaseTheBlockOrTheSelectedChunks() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, true);
    TempDir out;
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    // With the schema shown there is neither a data block nor a chunk to export, so only the whole
    // database is on offer.
    QVERIFY(!Updated(dlg, ui::ID_EXPORT_BLOCK_FOOTAGE));
    QVERIFY(!Updated(dlg, ui::ID_EXPORT_CHUNKS));

    // The dialog's answer to the folder question, which must be set before each export command.
    dlg.exportFolder = QString::fromStdString(out.MakeDir("all"));
    ui::ExportWindow* all = RunExport(dlg, ui::ID_EXPORT_FOOTAGE);
    QVERIFY(all && all->Summary());
    QCOMPARE(all->Summary()->status, footage::ExportStatus::Done);
    QVERIFY(all->Summary()->chunksExported > 0);
    QVERIFY(all->OpenFolderButton()->isEnabled());
    QVERIFY(all->SummaryLabel()->text().contains(QStringLiteral("exported: %1 chunks").arg(all->Summary()->chunksExported)));
    QVERIFY(QDir(dlg.exportFolder).exists(QStringLiteral("SHA256SUMS")));

    // The block of a data file shown, then two of its rows.
    dlg.ContentsList()->SelectRow(0);
    dlg.GetController().OnJumpBlobData();
    QVERIFY(Updated(dlg, ui::ID_EXPORT_BLOCK_FOOTAGE));
    // The block can be exported as soon as it is shown; the chunks need selected rows as well.
    QVERIFY(!Updated(dlg, ui::ID_EXPORT_CHUNKS));
    dlg.exportFolder = QString::fromStdString(out.MakeDir("block"));
    ui::ExportWindow* block = RunExport(dlg, ui::ID_EXPORT_BLOCK_FOOTAGE);
    QVERIFY(block && block->Summary());
    QVERIFY(block->Summary()->chunksExported > 2);
    // Together with the line before, this places the block strictly between the two chunks
    // selected next and the whole database, so the three scopes cannot be mistaken for one
    // another.
    QVERIFY(block->Summary()->chunksExported < all->Summary()->chunksExported);

    dlg.ContentsList()->SelectRow(0);
    // Select without Clear adds the second row to the first, which makes the two chunks expected
    // below.
    dlg.ContentsList()->selectionModel()->select(dlg.ContentsList()->model()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(Updated(dlg, ui::ID_EXPORT_CHUNKS));
    dlg.exportFolder = QString::fromStdString(out.MakeDir("chunks"));
    ui::ExportWindow* chunks = RunExport(dlg, ui::ID_EXPORT_CHUNKS);
    QVERIFY(chunks && chunks->Summary());
    QCOMPARE(chunks->Summary()->chunksExported, std::uint64_t{2});
    // All three target folders were new and empty, so nothing had to be asked.
    QVERIFY(dlg.questions.empty());
  }

  void AFolderWithFilesIsAskedForAndOneInsideTheDatabaseRefused() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, true);
    TempDir out;
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    // One file is enough to make the target count as not empty.
    out.Write("full/keep.txt", {'x'});
    dlg.exportFolder = QString::fromStdString(out.Join("full"));
    // No: nothing runs. Yes: the export writes beside the file.
    QVERIFY(!RunExport(dlg, ui::ID_EXPORT_FOOTAGE));
    // The dialog answers No unless told otherwise, so the question was put once and no export
    // window was opened.
    QCOMPARE(dlg.questions.size(), std::size_t{1});
    dlg.answerYes = true;
    ui::ExportWindow* forced = RunExport(dlg, ui::ID_EXPORT_FOOTAGE);
    QVERIFY(forced && forced->Summary());
    QCOMPARE(forced->Summary()->status, footage::ExportStatus::Done);
    QVERIFY(QDir(dlg.exportFolder).exists(QStringLiteral("keep.txt")));

    // This folder is empty but lies inside the database. Unlike the No above, the refusal comes
    // from the export itself: a window does open, and its summary carries the reason.
    dlg.exportFolder = QString::fromStdString(dir.MakeDir("Database/inside"));
    ui::ExportWindow* inside = RunExport(dlg, ui::ID_EXPORT_FOOTAGE);
    QVERIFY(inside && inside->Summary());
    QCOMPARE(inside->Summary()->status, footage::ExportStatus::OutputInvalid);
    QVERIFY(!inside->OpenFolderButton()->isEnabled());
    QVERIFY(inside->findChildren<QLabel*>().front()->text().startsWith(QStringLiteral("Not exported")));
  }

  // The Database menu's choices go into the export: MKV by default where
  // containers are built, none or MP4 when chosen, and the clock offset's
  // corrected times in the manifest.
  void TheContainerAndTheClockOffsetGoIntoTheExport() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, false);
    TempDir out;
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    // The expectations below follow this value, so the test holds in builds with and without
    // containers.
    const bool built = footage::ContainersBuilt();
    QCOMPARE(Checked(dlg, ui::ID_CONTAINER_MKV), built);
    QCOMPARE(Checked(dlg, ui::ID_CONTAINER_NONE), !built);
    QCOMPARE(Updated(dlg, ui::ID_CONTAINER_MP4), built);
    QVERIFY(dlg.ActionOf(ui::ID_CONTAINER_MKV)->isCheckable());
    // The three are one choice, which the menus draw as such.
    QActionGroup* containers = dlg.ActionOf(ui::ID_CONTAINER_MKV)->actionGroup();
    QVERIFY(containers && containers->isExclusive());
    QCOMPARE(containers->actions().size(), 3);
    // The report has its containers' part (here each stream says why its
    // made-up frames go into no container) only when one is chosen.
    const auto reportText = [](const QString& folder) {
      // A report that cannot be opened gives an empty text. The loop checks for that first, since
      // an empty text would also pass as one without containers.
      QFile report(QDir(folder).filePath(QStringLiteral("report.txt")));
      return report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
    };
    // Each choice is set on the same dialog, so every round must also undo the one before.
    for (const int command : {ui::ID_CONTAINER_MP4, ui::ID_CONTAINER_NONE, ui::ID_CONTAINER_MKV}) {
      dlg.OnCommand(command);
      // Without containers built, choosing MP4 or MKV must leave the item unchecked; None can be
      // chosen in either build.
      QCOMPARE(Checked(dlg, command), built || command == ui::ID_CONTAINER_NONE);
      // Named after the command's number, so each round writes to a fresh folder and no question
      // comes up.
      dlg.exportFolder = QString::fromStdString(out.MakeDir(std::to_string(command)));
      ui::ExportWindow* window = RunExport(dlg, ui::ID_EXPORT_FOOTAGE);
      QVERIFY(window && window->Summary());
      QCOMPARE(window->Summary()->status, footage::ExportStatus::Done);
      const QString report = reportText(dlg.exportFolder);
      QVERIFY(!report.isEmpty());
      // The leading line break ties the match to the start of a line, so the word within another
      // sentence does not count.
      QCOMPARE(report.contains(QStringLiteral("\nContainers (")), built && command != ui::ID_CONTAINER_NONE);
    }

    // No clock offset: no corrected time; with one, each chunk has its own.
    const auto manifestHead = [](const QString& folder) {
      // The first line holds the column names, which is enough to see whether the corrected time
      // has a column.
      QFile manifest(QDir(folder).filePath(QStringLiteral("manifest.csv")));
      return manifest.open(QIODevice::ReadOnly) ? QString::fromUtf8(manifest.readLine()) : QString();
    };
    // exportFolder still names the loop's last target, written before any offset was set. A
    // missing manifest would also lack the column, hence this check before the next.
    QVERIFY(!manifestHead(dlg.exportFolder).isEmpty());
    QVERIFY(!manifestHead(dlg.exportFolder).contains(QStringLiteral("correctedTime")));
    dlg.answers = {QStringLiteral("+00:02:00")};
    dlg.OnCommand(ui::ID_CLOCK_OFFSET);
    dlg.exportFolder = QString::fromStdString(out.MakeDir("corrected"));
    ui::ExportWindow* corrected = RunExport(dlg, ui::ID_EXPORT_FOOTAGE);
    QVERIFY(corrected && corrected->Summary());
    QVERIFY2(manifestHead(dlg.exportFolder).contains(QStringLiteral("correctedTime")),
             qPrintable(manifestHead(dlg.exportFolder)));
  }

  // A write that fails: the window shows the file and the system's reason,
  // and its summary does not say that the files were written and checked.
  void AFailedWriteShowsTheFileAndTheReason() {
    // On Linux this device fails every write as if the disk were full, which gives a real system
    // error without filling one.
    if (!QFile::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full here");
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, true);
    TempDir out;
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    const std::string folder = out.MakeDir("full");
    // The export finds its manifest's name already taken by a link to the device, so writing the
    // manifest fails while the folder itself can be written.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), QString::fromStdString(folder + "/manifest.csv")));
    dlg.exportFolder = QString::fromStdString(folder);
    // The link makes the folder not empty, so the export asks first; without a Yes no window would
    // open.
    dlg.answerYes = true;
    ui::ExportWindow* failed = RunExport(dlg, ui::ID_EXPORT_FOOTAGE);
    QVERIFY(failed && failed->Summary());
    QCOMPARE(failed->Summary()->status, footage::ExportStatus::WriteFailed);
    const QString message = QString::fromStdString(failed->Summary()->message);
    QCOMPARE(message, QString::fromStdString("cannot write " + folder + "/manifest.csv: No space left on device"));
    // The first label is the headline; it repeats the summary's message word for word after its
    // own prefix, and so does the summary label below.
    QCOMPARE(failed->findChildren<QLabel*>().front()->text(), QStringLiteral("Stopped: ") + message);
    QVERIFY(failed->SummaryLabel()->text().startsWith(QStringLiteral("FAILED:   ") + message));
    QVERIFY(!failed->SummaryLabel()->text().contains(QStringLiteral("checked by SHA256SUMS)")));
  }

  void CancelStopsTheExportAndClosingWaitsForIt() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, true);
    TempDir out;
    // Handed to the window directly, without a dialog. The source stays the same for both halves
    // of the test and only the target changes.
    footage::ExportRequest request;
    request.source = schema;
    request.outDir = out.MakeDir("cancelled");
    ui::ExportWindow cancelled(request);
    // Cancelling before the start makes the outcome certain: a small export could otherwise finish
    // first. Start() must therefore not forget an earlier Cancel().
    cancelled.Cancel();
    cancelled.Start();
    QVERIFY(QTest::qWaitFor([&] { return !cancelled.IsRunning(); }, kExportTimeoutMs));
    QVERIFY(cancelled.Summary());
    QCOMPARE(cancelled.Summary()->status, footage::ExportStatus::Cancelled);
    QVERIFY(cancelled.findChildren<QLabel*>().front()->text().startsWith(QStringLiteral("Cancelled")));
    request.outDir = out.MakeDir("closed");
    // Held by pointer so that the test decides when the window is destroyed.
    auto running = std::make_unique<ui::ExportWindow>(request);
    running->show();
    running->Start();
    // Closed right after the start and then destroyed, with no wait in between. No result is
    // compared: this half passes when both calls return without a crash or a hang.
    running->close();
    running.reset();
  }
};

MEROVIN_GUI_TEST(ExportWindowTest);

}  // namespace merovin::test

#include "export_window_test.moc"
