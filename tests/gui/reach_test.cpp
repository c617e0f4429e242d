// Every control can be reached without a mouse and is named for a screen
// reader: in the main window, the check's window and the timeline's window,
// each control that takes the focus carries an accessible name, and Tab
// visits every one of them. What the windows colour themselves stays
// readable under a dark palette.
#include <QAccessible>
#include <QApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>

#include "ActiveWindow.h"
#include "DemoDatabase.h"
#include "GuiTest.h"
#include "support/BlockFixtures.h"
#include "ui/CheckWindow.h"
#include "ui/HexPane.h"
#include "ui/dialog/ReportListView.h"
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

// The contrast of two colours as the web's accessibility guidelines measure
// it: 1 (none) to 21 (black on white); text wants at least 4.5.
double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark palette for the whole program while it lives.
class DarkPalette {
 public:
  DarkPalette() : saved_(QApplication::palette()) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      dark.setColor(role, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
  }
  ~DarkPalette() { QApplication::setPalette(saved_); }

 private:
  QPalette saved_;
};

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

  // A broken row's light red and the hex pane's field colours carry their
  // own dark text: the palette's light text would vanish on them.
  void ColouredRowsAndFieldsStayReadableUnderADarkPalette() {
    DarkPalette dark;
    TempDir dir;
    BlobDataFileSpec spec;
    spec.nodes.resize(2);
    spec.nodes[1].sizeField = 76;
    TestDlg dlg;
    dlg.GetController().ShowFile(dir.Write("00010002.bdt", spec.Bytes()));
    const QPalette palette = dlg.ContentsList()->palette();
    QAbstractItemModel* model = dlg.ContentsList()->model();
    int coloured = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QVariant background = model->index(row, 0).data(Qt::BackgroundRole);
      if (!background.isValid()) continue;
      ++coloured;
      const QVariant foreground = model->index(row, 0).data(Qt::ForegroundRole);
      const QColor text = foreground.isValid() ? foreground.value<QColor>() : palette.color(QPalette::Text);
      QVERIFY2(Contrast(text, background.value<QColor>()) >= 4.5, qPrintable(text.name()));
    }
    QCOMPARE(coloured, 1);

    dlg.OnHexPane();
    dlg.ContentsList()->setCurrentIndex(model->index(0, 0));
    const QColor paneText = dlg.GetHexPane()->palette().color(QPalette::Text);
    int fields = 0;
    for (QTextBlock block = dlg.GetHexPane()->document()->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.background().style() == Qt::NoBrush) continue;
        ++fields;
        const QColor text = format.foreground().style() != Qt::NoBrush ? format.foreground().color() : paneText;
        QVERIFY2(Contrast(text, format.background().color()) >= 4.5, qPrintable(it.fragment().text()));
      }
    QVERIFY(fields > 0);
  }
};

MEROVIN_GUI_TEST(ReachTest);

}  // namespace merovin::test

#include "reach_test.moc"
