// A second start hands its path to the running window.
#include <QFile>
#include <QTest>
#include <future>

#include "ActiveWindow.h"
#include "DemoDatabase.h"
#include "GuiTest.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"
#include "ui/SingleInstance.h"
#include "ui/TimelineWindow.h"
#include "ui/dialog/ReportListView.h"
#include "ui/WinApp.h"

namespace merovin::test {

// Follows a request from its encoded bytes, through the socket between two instances, to the
// window that acts on it. An instance that listens emits Requested for what another hands over
// under the same name, and TakeRequest then applies such a request to a dialog. Each socket lives
// in a temporary folder of its own, so the tests do not meet each other or a running program.
class SingleInstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void ARequestKeepsItsBytesAndNothingElseDecodes() {
    // The byte e9 followed by a full stop is not valid UTF-8, so the path survives only if it is
    // carried as raw bytes and never passes through a text conversion.
    const ui::OpenRequest request{std::string("Database/caf\xe9.scm"), true, false};
    QCOMPARE(ui::DecodeRequest(ui::EncodeRequest(request)), std::optional(request));
    const ui::OpenRequest bare{};
    QCOMPARE(ui::DecodeRequest(ui::EncodeRequest(bare)), std::optional(bare));

    // The length must match exactly: one byte short and one byte over are both refused, as are
    // empty, zeroed and oversized input.
    const QByteArray whole = ui::EncodeRequest(request);
    for (const QByteArray& bad : {QByteArray(), whole.left(whole.size() - 1), whole + 'x', QByteArray(12, '\0'),
                                  QByteArray(70000, 'M')})
      QVERIFY(!ui::DecodeRequest(bad));
  }

  void TheRunningProgramTakesTheRequest() {
    TempDir dir;
    const QString name = QString::fromStdString(dir.Path() + "/merovin.socket");
    ui::SingleInstance first(name);
    QVERIFY(!first.HandOver({}));  // nobody listens yet
    QVERIFY(first.Listen());
    ui::SingleInstance second(name);
    QVERIFY(!second.Listen());  // one program listens at a time

    std::vector<ui::OpenRequest> taken;
    connect(&first, &ui::SingleInstance::Requested, this,
            [&taken](const ui::OpenRequest& request) { taken.push_back(request); });
    const ui::OpenRequest request{std::string("/evidence/p2/Database.scm"), false, true, true};
    // The later start waits for the answer, so it runs beside this thread's
    // event loop.
    auto handed = std::async(std::launch::async, [&name, &request] { return ui::SingleInstance(name).HandOver(request); });
    QTRY_COMPARE(taken.size(), std::size_t{1});
    QCOMPARE(taken.front(), request);
    // Polled with a zero wait so that this thread's event loop keeps turning between tries;
    // calling get() straight away would block the loop that has to answer.
    QTRY_VERIFY(handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QVERIFY(handed.get());
  }

  void ASocketLeftBehindIsReplaced() {
    TempDir dir;
    const std::string text = "left by a program that ended badly";
    // An ordinary file takes the socket's path here, so Listen can succeed only by clearing what
    // is in its way.
    const std::string left = dir.Write("merovin.socket", std::vector<std::uint8_t>(text.begin(), text.end()));
    ui::SingleInstance instance(QString::fromStdString(left));
    QVERIFY(instance.Listen());
  }

  void TheWindowShowsTheRequestedPath() {
    TempDir dir;
    SchemaSpec spec;
    spec.blocks.resize(2);
    const std::string schema = dir.Write("Database.scm", spec.Bytes());
    TestDlg dialog;
    dialog.show();
    ui::TakeRequest(dialog, {schema, false, false, false});
    QCOMPARE(dialog.GetController().CurrentPath(), schema);
    // One row for each of the two blocks in the schema, which shows that the file was read and not
    // just its path noted.
    QCOMPARE(dialog.ContentsList()->model()->rowCount(), 2);
  }

  void ARequestedTimelineOpensOnceTheWindowIsActive() {
    TempDir dir;
    const std::string schema = WriteDemoDatabase(dir, false);
    TestDlg dialog;
    ui::TakeRequest(dialog, {schema, false, true, false});
    QCOMPARE(dialog.GetController().CurrentPath(), schema);
    // The path is shown at once but the timeline waits, as the dialog has not been shown yet;
    // ShowActive below is what releases it.
    QVERIFY(!dialog.LastTimelineWindow());
    ShowActive(dialog);
    QVERIFY(QTest::qWaitFor([&dialog] { return dialog.LastTimelineWindow() != nullptr; }, 60000));
    // Lets the reading end before the test does, since the files it reads go when dir is
    // destroyed.
    QVERIFY(QTest::qWaitFor([&dialog] { return !dialog.LastTimelineWindow()->IsReading(); }, 60000));
  }
};

MEROVIN_GUI_TEST(SingleInstanceTest);

}  // namespace merovin::test

#include "single_instance_test.moc"
