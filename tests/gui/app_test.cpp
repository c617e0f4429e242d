// Start-up and shutdown, the command line's path, and the About box.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiTest.h"
#include "nav/PathRules.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"
#include "ui/AboutDlg.h"
#include "ui/CommandLine.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/dialog/ReportListView.h"
#include "ui/WinApp.h"

namespace merovin::test {
namespace {

// What happened, in order.
std::vector<std::string> events;

// Given to WinApp as the base library's init function. It only logs, and after the 1 it returns
// Run is expected to go on to the dialog.
int CountedInit() {
  events.push_back("init");
  return 1;
}
void CountedRelease() { events.push_back("release"); }

// An app whose dialog is never run modally: RunModal copies the dialog's state into the public
// fields, which the tests read once Run has returned.
class RecordingApp : public ui::WinApp {
 public:
  RecordingApp() : WinApp(BaseLibrary{&CountedInit, &CountedRelease}) {}
  QString pathBox;
  std::string currentPath;
  // No model has -1 rows, so a test that expects 0 also proves that RunModal was reached.
  int rows = -1;
  bool unattended = false;
  bool headerHidden = false;

 protected:
  // By now the start path must already have filled the dialog, since no event loop runs here. Run
  // is expected to return 0 even though the dialog answers Rejected.
  int RunModal(ui::MainDlg& dialog) override {
    events.push_back("dialog");
    pathBox = dialog.PathBox()->text();
    currentPath = dialog.GetController().CurrentPath();
    rows = dialog.ContentsList()->model()->rowCount();
    unattended = dialog.IsUnattended();
    headerHidden = dialog.IsHeaderHidden();
    return QDialog::Rejected;
  }
};

}  // namespace

// The events log is shared by every RecordingApp in the process, so a test that compares it has to
// clear it first.
class AppTest : public QObject {
  Q_OBJECT
 private slots:
  void TheBaseLibraryFramesTheDialogAndThePathIsShown() {
    TempDir dir;
    SchemaSpec spec;
    spec.blocks.resize(3);
    const std::string schema = dir.Write("Database.scm", spec.Bytes());
    events.clear();
    RecordingApp app;
    app.SetStartPath(schema);
    QCOMPARE(app.Run(), 0);
    // Comparing the whole log proves the order and also that nothing ran twice.
    QCOMPARE(events, (std::vector<std::string>{"init", "dialog", "release"}));
    QCOMPARE(app.pathBox, QString::fromStdString(schema));
    QCOMPARE(app.rows, 3);
  }

  void WithoutAPathNothingIsShown() {
    events.clear();
    RecordingApp app;
    QCOMPARE(app.Run(), 0);
    QCOMPARE(app.pathBox, QString());
    QCOMPARE(app.rows, 0);
    QVERIFY(!app.unattended);
    QVERIFY(!app.headerHidden);
  }

  void AStartPathThatIsNotUtf8IsShown() {
    TempDir dir;
    SchemaSpec spec;
    spec.blocks.resize(2);
    // The byte 0xff occurs nowhere in valid UTF-8. The escape ends at the slash, which is no hex
    // digit.
    const std::string schema = dir.Write("rec\xff/Database.scm", spec.Bytes());
    RecordingApp app;
    app.SetStartPath(schema);
    app.Run();
    QCOMPARE(app.currentPath, schema);
    // Two rows prove that the file was opened by its bytes; the text in the path box, with U+FFFD
    // in it, names no such file.
    QCOMPARE(app.rows, 2);
    QCOMPARE(app.pathBox, QString::fromStdString(dir.Path()) + QStringLiteral("/rec\uFFFD/Database.scm"));
  }

  void AStartFolderShowsItsDatabasesSchemaFile() {
    TempDir dir;
    SchemaSpec spec;
    spec.blocks.resize(4);
    // SchemaFilePath gives a full path while Write takes one relative to the folder, so the
    // folder's name and the slash after it are cut off.
    const std::string schema = dir.Write(SchemaFilePath(dir.Path(), 1)->substr(dir.Path().size() + 1), spec.Bytes());
    RecordingApp app;
    app.SetStartPath(dir.Join("Database"));
    app.Run();
    QCOMPARE(app.currentPath, schema);
    QCOMPARE(app.rows, 4);
  }

  void AScreenshotRunWaitsForNoClick() {
    RecordingApp app;
    app.SetScreenshotFile(QStringLiteral("shot.png"));
    app.SetHeaderHidden(true);
    app.Run();
    QVERIFY(app.unattended);
    QVERIFY(app.headerHidden);
  }

  void TheCommandLinePathKeepsItsBytes() {
    struct Case {
      std::vector<const char*> argv;
      std::optional<std::string> path;
      QString screenshot;
      bool hideHeader;
    };
    // The path keeps its raw bytes, while the screenshot name becomes a QString and loses its bad
    // byte to U+FFFD. A lone "-" counts as a path, the first path wins over a later one, and after
    // "--" even a word that starts with dashes is a path.
    const Case cases[] = {
        {{"merovin"}, std::nullopt, {}, false},
        {{"merovin", "/rec\xff/Database.scm"}, "/rec\xff/Database.scm", {}, false},
        {{"merovin", "--screenshot", "a\xfe.png", "--hide-header", "r\xfe.bdt"}, "r\xfe.bdt", "a\uFFFD.png", true},
        {{"merovin", "--screenshot=s.png", "-", "b.scm"}, "-", "s.png", false},
        {{"merovin", "--hide-header", "--", "--x\xff.btl"}, "--x\xff.btl", {}, true},
    };
    for (const Case& c : cases) {
      // These arrays lack the null pointer that closes main's argv, so the count alone tells the
      // parser where to stop.
      const ui::CommandLine line = ui::ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
      QCOMPARE(line.path, c.path);
      QCOMPARE(line.screenshotFile, c.screenshot);
      QCOMPARE(line.hideHeader, c.hideHeader);
    }
  }

  void TheAboutBox() {
    QWidget owner;
    ui::AboutDlg about(&owner);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Merovin"));
    // 266 x 63 are dialog units. Converting them with the box's own font keeps the expected pixels
    // right whatever font is in use.
    QCOMPARE(about.size(), ui::MapDialogSize(ui::BaseUnitsOf(about.font()), 266, 63));
    auto* text = about.findChild<QLabel*>(QStringLiteral("text"));
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("Merovin, Version 1.0"));
    auto* icon = about.findChild<QLabel*>(QStringLiteral("icon"));
    QVERIFY(icon && !icon->pixmap().isNull());
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("ok"));
    QVERIFY(ok && ok->isDefault());
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    about.show();
    // The key goes to the dialog, not the button: QDialog passes Return on to its default button,
    // whose click accepts and hides the box.
    QTest::keyClick(&about, Qt::Key_Return);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
  }
};

MEROVIN_GUI_TEST(AppTest);

}  // namespace merovin::test

#include "app_test.moc"
