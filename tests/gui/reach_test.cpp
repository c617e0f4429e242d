// Every control can be reached without a mouse and is named for a screen
// reader: in the main window, the check's window and the timeline's window,
// each control that takes the focus carries an accessible name, and Tab
// visits every one of them.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <set>

#include "ActiveWindow.h"
#include "DemoDatabase.h"
#include "GuiTest.h"
#include "ui/CheckWindow.h"
#include "ui/TimelineWindow.h"

namespace merovin::test {
namespace {

std::vector<QWidget*> FocusableControls(QWidget& window) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : window.findChildren<QWidget*>())
    if (widget->isVisibleTo(&window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
        widget->window() == &window && !widget->focusProxy())
      controls.push_back(widget);
  return controls;
}

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}

// The controls that have no name, by class and object name.
QStringList Unnamed(QWidget& window) {
  QStringList unnamed;
  for (QWidget* widget : FocusableControls(window))
    if (AccessibleName(widget).trimmed().isEmpty())
      unnamed << QStringLiteral("%1 '%2'").arg(widget->metaObject()->className(), widget->objectName());
  return unnamed;
}

// The controls that Tab does not reach from the first one.
QStringList NotReachedByTab(QWidget& window) {
  std::vector<QWidget*> controls = FocusableControls(window);
  if (controls.empty()) return {};
  ShowActive(window);
  controls.front()->setFocus(Qt::TabFocusReason);
  std::set<QWidget*> reached;
  for (std::size_t step = 0; step < controls.size() * 2 + 4; ++step) {
    if (QWidget* focus = QApplication::focusWidget()) reached.insert(focus);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
  }
  QStringList missed;
  for (QWidget* widget : controls)
    if (!reached.count(widget))
      missed << QStringLiteral("%1 '%2'").arg(widget->metaObject()->className(), widget->objectName());
  return missed;
}

}  // namespace

// Fails with the window's unnamed or unreached controls.
void ExpectNamedAndReached(QWidget& window, const QString& label) {
  const QStringList unnamed = Unnamed(window);
  QVERIFY2(unnamed.isEmpty(), qPrintable(label + QStringLiteral(" unnamed: ") + unnamed.join(QStringLiteral(", "))));
  const QStringList missed = NotReachedByTab(window);
  QVERIFY2(missed.isEmpty(), qPrintable(label + QStringLiteral(" not reached: ") + missed.join(QStringLiteral(", "))));
}

class ReachTest : public QObject {
  Q_OBJECT
 private slots:
  void EveryControlIsNamedAndReachedByTab() {
    TempDir dir;
    TestDlg dlg;
    dlg.GetController().OnDropPath(WriteDemoDatabase(dir, true));
    ShowActive(dlg);
    ExpectNamedAndReached(dlg, QStringLiteral("main window"));

    dlg.OnTimeline();
    ui::TimelineWindow* timeline = dlg.LastTimelineWindow();
    QVERIFY(timeline);
    QTRY_VERIFY_WITH_TIMEOUT(!timeline->IsReading(), 60000);
    ExpectNamedAndReached(*timeline, QStringLiteral("timeline"));

    dlg.OnCheckDatabase();
    ui::CheckWindow* check = dlg.LastCheckWindow();
    QVERIFY(check);
    QTRY_VERIFY_WITH_TIMEOUT(!check->IsRunning(), 60000);
    ExpectNamedAndReached(*check, QStringLiteral("check"));
  }
};

MEROVIN_GUI_TEST(ReachTest);

}  // namespace merovin::test

#include "reach_test.moc"
