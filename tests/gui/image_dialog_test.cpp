// File > Open Image: the image's volumes and databases as a tree, the chosen
// database's schema file shown from inside the image, the image named in the
// title bar; and a clear message, no crash, for what cannot be opened.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GuiTest.h"
#include "ui/CheckWindow.h"
#include "ui/ExportWindow.h"
#include "ui/dialog/ResourceIds.h"
#include "mkdb/Database.h"
#include "mkdb/Options.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"
#ifdef MEROVIN_IMAGES
#include "image/Images.h"
#endif

namespace merovin::test {
namespace {

// A damaged database under dir's "tree/NAME"; its schema file relative to
// "tree", empty when it could not be written.
std::string WriteTree(const TempDir& dir, const std::string& name) {
  mkdb::Options options;
  options.streams = 2, options.blocks = 2, options.nodes = 12, options.damage = true;
  mkdb::DatabaseSummary summary;
  std::string error;
  if (!mkdb::WriteDatabaseTree(dir.Join("tree/" + name), options, summary, error)) return {};
  return name + "/" + summary.schemaFile;
}

// Deletes the folder below "tree" from the ext4 image, its files first.
const std::string kDeleteOld =
    "(cd tree && find Old -depth | while read p; do if [ -d \"$p\" ]; then echo \"rmdir /$p\"; "
    "else echo \"rm /$p\"; fi; done) > delete.cmds && debugfs -w -f delete.cmds disk.ext4 >/dev/null 2>&1";

// The findings of the main window's check window, each row's cells joined.
QStringList CheckRows(TestDlg& dlg) {
  dlg.OnCommand(ui::ID_CHECK_DATABASE);
  ui::CheckWindow* window = dlg.LastCheckWindow();
  QStringList rows;
  if (!window || !QTest::qWaitFor([window] { return !window->IsRunning(); }, 60000)) return rows;
  const QAbstractItemModel& model = *window->FindingsTable()->model();
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) cells << model.index(row, column).data().toString();
    rows << cells.join(QLatin1Char('|'));
  }
  window->close();
  return rows;
}

}  // namespace

class ImageDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
#ifdef MEROVIN_IMAGES
    // As the desktop app does at start-up.
    image::EnableImages();
#endif
  }

  void TheTreeListsTheVolumeAndItsDatabasesAndOpensOne() {
#ifndef MEROVIN_IMAGES
    QSKIP("built without disk images");
#endif
    if (!HasTools({"mke2fs", "debugfs"})) QSKIP("mke2fs or debugfs missing");
    TempDir dir;
    const std::string schema = WriteTree(dir, "Recorder");
    QVERIFY(!schema.empty() && !WriteTree(dir, "Old").empty());
    // A second database, deleted whole, is listed and marked.
    const ProcessResult made = Shell(dir.Path(), "mke2fs -q -t ext4 -d tree disk.ext4 8M && " + kDeleteOld);
    QVERIFY2(made.exitCode == 0, made.err.c_str());
    const std::string image = dir.Join("disk.ext4");

    TestDlg dlg;
    dlg.imageToOpen = QString::fromStdString(image);
    dlg.OnOpenImage();
    QCOMPARE(dlg.messages.size(), std::size_t{0});
    // Offset and length in bytes, as `merovin-cli images` prints them.
    const std::vector<QStringList> expected = {
        {QStringLiteral("fs"), QStringLiteral("0"), QStringLiteral("8388608"), QStringLiteral("ext4")},
        {QStringLiteral("  Old (deleted)")},
        {QStringLiteral("  Recorder")},
    };
    QCOMPARE(dlg.imageRows, expected);
    // The database chosen at first, the one not deleted, shows its schema
    // file, read inside the image.
    QCOMPARE(QString::fromStdString(dlg.GetController().CurrentPath()), QString::fromStdString(image + "/fs/" + schema));
    QCOMPARE(dlg.GetController().GetViewKind(), ViewKind::Schema);
    QVERIFY(dlg.GetController().ContentsList().RowCount() > 0);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Database.scm - disk.ext4/fs - Merovin"));
    // The check inside the image finds what it finds on the folder.
    const QStringList inImage = CheckRows(dlg);
    QVERIFY(!inImage.isEmpty());

    // A file on the host's own folders names no image.
    dlg.GetController().OnDropPath(dir.Join("tree/" + schema));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Database.scm - Merovin"));
    QCOMPARE(CheckRows(dlg), inImage);
  }

  // What cannot be opened is told of, naming the file, and nothing is shown.
  void WhatHoldsNoDatabaseIsToldOf_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("no image") << QStringLiteral("printf 'not a disk image' > notes.txt") << QStringLiteral("notes.txt")
                              << QStringLiteral("Cannot read the image: ");
    QTest::newRow("missing file") << QStringLiteral("true") << QStringLiteral("gone.E01")
                                  << QStringLiteral("Cannot read the image: ");
    QTest::newRow("ext4 without a database")
        << QStringLiteral("mke2fs -q -t ext4 empty.ext4 4M") << QStringLiteral("empty.ext4")
        << QStringLiteral("No database found in the image ");
  }

  void WhatHoldsNoDatabaseIsToldOf() {
    QFETCH(QString, script);
    QFETCH(QString, file);
    QFETCH(QString, message);
    if (script.startsWith(QStringLiteral("mke2fs"))) {
#ifndef MEROVIN_IMAGES
      QSKIP("built without disk images");
#endif
      if (!HasTools({"mke2fs"})) QSKIP("mke2fs missing");
    }
    TempDir dir;
    QCOMPARE(Shell(dir.Path(), script.toStdString()).exitCode, 0);
    const std::string path = dir.Join(file.toStdString());

    TestDlg dlg;
    dlg.imageToOpen = QString::fromStdString(path);
    dlg.OnOpenImage();
    QCOMPARE(dlg.messages.size(), std::size_t{1});
    QVERIFY2(dlg.messages[0].text.startsWith(message), qPrintable(dlg.messages[0].text));
    QVERIFY2(dlg.messages[0].text.contains(QString::fromStdString(path)), qPrintable(dlg.messages[0].text));
    QVERIFY(dlg.imageRows.empty());
    QVERIFY(dlg.GetController().CurrentPath().empty());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Merovin"));
  }

  // Verify reads the image on its own thread and compares it with the hash
  // it stores: an E01 intact, then with one byte changed; a raw image stores
  // none, so its button stays off.
  void VerifyComparesTheImageWithItsStoredHash() {
#ifndef MEROVIN_IMAGES
    QSKIP("built without disk images");
#endif
    if (!HasTools({"mke2fs", "ewfacquire"})) QSKIP("mke2fs or ewfacquire missing");
    TempDir dir;
    QVERIFY(!WriteTree(dir, "Recorder").empty());
    const ProcessResult made = Shell(dir.Path(), "mke2fs -q -t ext4 -d tree disk.ext4 3M && "
                                                 "ewfacquire -u -q -t evidence -c none -S 1048576 disk.ext4 >/dev/null");
    QVERIFY2(made.exitCode == 0, made.err.c_str());
    const auto listed = [](ui::ImageDialog& dialog) {
      return QTest::qWaitFor([&dialog] { return !dialog.IsListing(); }, 60000);
    };
    const auto verified = [&](const char* expected) {
      ui::ImageDialog dialog(dir.Join("evidence.E01"));
      if (!listed(dialog) || !dialog.VerifyButton()->isEnabled()) return QStringLiteral("not listed");
      QTest::mouseClick(dialog.VerifyButton(), Qt::LeftButton);
      if (!dialog.IsVerifying() || dialog.VerifyProgress()->isHidden())
        return QStringLiteral("not started");
      if (!QTest::qWaitFor([&dialog] { return !dialog.IsVerifying(); }, 60000)) return QStringLiteral("not ended");
      const QString text = dialog.VerifyLabel()->text();
      return text.startsWith(QString::fromLatin1(expected)) ? QString() : text;
    };
    QCOMPARE(verified("Verified: the image's media matches its stored MD5"), QString());
    // Verify Image Before Export: the export's report gives the outcome.
    TestDlg dlg;
    dlg.imageToOpen = QString::fromStdString(dir.Join("evidence.E01"));
    dlg.OnOpenImage();
    QVERIFY(!dlg.GetController().CurrentPath().empty());
    dlg.OnCommand(ui::ID_VERIFY_IMAGE_ON_EXPORT);
    QVERIFY(dlg.Evidence().VerifyImage());
    dlg.exportFolder = QString::fromStdString(dir.MakeDir("export"));
    dlg.OnCommand(ui::ID_EXPORT_FOOTAGE);
    ui::ExportWindow* exported = dlg.LastExportWindow();
    QVERIFY(exported && QTest::qWaitFor([exported] { return !exported->IsRunning(); }, 60000));
    QVERIFY(exported->Summary());
    std::ifstream report(dir.Join("export/report.txt"));
    const std::string reportText((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    QVERIFY2(reportText.find("stored hash (MD5") != std::string::npos &&
                 reportText.find(") verified") != std::string::npos,
             reportText.c_str());
    QCOMPARE(Shell(dir.Path(), "printf U | dd of=evidence.E02 bs=1 seek=300000 conv=notrunc status=none").exitCode, 0);
    QCOMPARE(verified("DOES NOT MATCH"), QString());

    ui::ImageDialog raw(dir.Join("disk.ext4"));
    QVERIFY(listed(raw));
    QVERIFY(raw.Problem().isEmpty());
    QVERIFY(!raw.VerifyButton()->isEnabled());
  }

  // Cancelling the file dialog opens nothing.
  void CancellingTheFileDialogDoesNothing() {
    TestDlg dlg;
    dlg.OnOpenImage();
    QVERIFY(dlg.messages.empty());
    QVERIFY(dlg.GetController().CurrentPath().empty());
  }
};

MEROVIN_GUI_TEST(ImageDialogTest);

}  // namespace merovin::test

#include "image_dialog_test.moc"
