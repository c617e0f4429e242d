// Database > Report: the dialog writes the report of the database shown,
// with the case fields, the notes and the session's clock offset, on a
// worker thread, then offers to open it; a file that exists is asked about
// and one inside the database refused. The clock offset is remembered per
// database where settings are kept.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DemoDatabase.h"
#include "GuiTest.h"
#include "export/Sha256.h"
#include "support/TempDir.h"
#include "ui/ReportDialog.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::test {
namespace {

constexpr int kReportTimeoutMs = 60000;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes with the dialog's fields as they are; whether the run ended.
bool RunReport(ui::ReportDialog& dialog) {
  QSignalSpy finished(&dialog, &ui::ReportDialog::Finished);
  dialog.WriteButton()->click();
  return QTest::qWaitFor([&] { return finished.count() == 1; }, kReportTimeoutMs);
}

}  // namespace

class ReportDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void WritesTheReportOfTheDatabaseShownAndOffersToOpenIt() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, true);
    QVERIFY(!schema.empty());
    TempDir out;
    const std::string notes = out.Write("notes.txt", {'s', 'e', 'i', 'z', 'e', 'd', ' ', '3', ' ', 'M', 'a', 'y'});
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(schema);
    dlg.answers = {QStringLiteral("+00:02:00")};
    dlg.OnCommand(ui::ID_CLOCK_OFFSET);
    dlg.OnCommand(ui::ID_REPORT);
    const QList<ui::ReportDialog*> dialogs = dlg.findChildren<ui::ReportDialog*>();
    QCOMPARE(dialogs.size(), qsizetype{1});
    ui::ReportDialog& dialog = *dialogs.front();
    QVERIFY(dialog.isVisible());
    // A label's access key reaches its text box: a label without one would
    // show its "&" as it stands.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
      if (label->text().contains(QLatin1Char('&'))) QVERIFY2(label->buddy(), qPrintable(label->text()));

    const std::string html = out.Join("report.html");
    dialog.OutputBox()->setText(QString::fromStdString(html));
    dialog.CaseBox()->setText(QStringLiteral("Case 2026/17"));
    dialog.ExaminerBox()->setText(QStringLiteral("J. Doe"));
    dialog.NotesBox()->setText(QString::fromStdString(notes));
    QVERIFY(RunReport(dialog));
    QVERIFY2(dialog.Written(), qPrintable(dialog.StatusLabel()->text()));
    QVERIFY(dialog.StatusLabel()->text().contains(QStringLiteral("files hashed")));
    const std::string text = ReadWhole(html);
    for (const char* says : {"Case 2026/17", "J. Doe", "seized 3 May", "Recorder clock offset", "Database &gt; Report of "})
      QVERIFY2(text.find(says) != std::string::npos, says);
    // Every file of the database with its SHA-256.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Join("Database"))) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = ReadWhole(entry.path().string());
      QVERIFY2(text.find(footage::Sha256Hex(bytes.data(), bytes.size())) != std::string::npos,
               entry.path().string().c_str());
      ++files;
    }
    QVERIFY(files >= 10);

    QUrl opened;
    dialog.SetOpenUrl([&opened](const QUrl& url) {
      opened = url;
      return true;
    });
    QVERIFY(dialog.OpenButton()->isEnabled());
    dialog.OpenButton()->click();
    QCOMPARE(opened, QUrl::fromLocalFile(QString::fromStdString(html)));

    // The file now exists: "No" runs nothing, "Yes" writes over it.
    std::vector<QString> asked;
    bool yes = false;
    dialog.SetAskOverwrite([&](const QString& question) {
      asked.push_back(question);
      return yes;
    });
    dialog.WriteButton()->click();
    QCOMPARE(asked.size(), std::size_t{1});
    QVERIFY(!dialog.IsRunning());
    yes = true;
    QVERIFY(RunReport(dialog));
    QVERIFY(dialog.Written());
    QCOMPARE(asked.size(), std::size_t{2});

    // The PDF, where this build writes it, is made on the worker thread too.
    if (ui::ReportDialog::PdfBuilt()) {
      const std::string pdf = out.Join("report.pdf");
      dialog.OutputBox()->setText(QString::fromStdString(pdf));
      QVERIFY(RunReport(dialog));
      QVERIFY2(dialog.Written(), qPrintable(dialog.StatusLabel()->text()));
      QCOMPARE(ReadWhole(pdf).substr(0, 5), std::string("%PDF-"));
    }

    // Nothing is written inside the database.
    dialog.OutputBox()->setText(QString::fromStdString(dir.Join("Database/report.html")));
    QVERIFY(RunReport(dialog));
    QVERIFY(!dialog.Written());
    QVERIFY(!dialog.OpenButton()->isEnabled());
    QVERIFY2(dialog.StatusLabel()->text().contains(QStringLiteral("inside the database")),
             qPrintable(dialog.StatusLabel()->text()));
    QVERIFY(!std::filesystem::exists(dir.Join("Database/report.html")));
  }

  // Each database has its own offset: showing a file of another database
  // takes that one's (or none), and a new window finds them again.
  void TheClockOffsetIsRememberedPerDatabase() {
    TempDir a, b, keep;
    const std::string schemaA = WriteDemoDatabase(a, false);
    const std::string schemaB = WriteDemoDatabase(b, false);
    const QString ini = QString::fromStdString(keep.Join("merovin.ini"));
    {
      TestDlg dlg;
      dlg.UseSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
      dlg.GetController().ShowFile(schemaA);
      dlg.answers = {QStringLiteral("+00:02:00"), QStringLiteral("-00:00:30")};
      dlg.OnCommand(ui::ID_CLOCK_OFFSET);
      dlg.GetController().ShowFile(schemaB);
      QVERIFY(!dlg.Evidence().Clock().offset);
      dlg.OnCommand(ui::ID_CLOCK_OFFSET);
      dlg.GetController().ShowFile(schemaA);
      QCOMPARE(dlg.Evidence().ClockOffsetText(), std::string("+00:02:00.000"));
      dlg.GetController().ShowFile(schemaB);
      QCOMPARE(dlg.Evidence().ClockOffsetText(), std::string("-00:00:30.000"));
    }
    TestDlg dlg;
    dlg.UseSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    dlg.GetController().ShowFile(schemaA);
    QCOMPARE(dlg.Evidence().ClockOffsetText(), std::string("+00:02:00.000"));
    // Cleared: none for that database from then on.
    dlg.answers = {QString()};
    dlg.OnCommand(ui::ID_CLOCK_OFFSET);
    dlg.GetController().ShowFile(schemaB);
    dlg.GetController().ShowFile(schemaA);
    QVERIFY(!dlg.Evidence().Clock().offset);
  }
};

MEROVIN_GUI_TEST(ReportDialogTest);

}  // namespace merovin::test

#include "report_dialog_test.moc"
