// The dialog toolbar: its image strip, its states refreshed from the parent
// dialog's handlers, and the room it makes at the top of a dialog.
#include <QAction>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <set>

#include "GuiTest.h"
#include "ui/dialog/DlgToolBar.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::test {
namespace {

// Checks a toolbar that asks its parent dialog which commands it handles and how their buttons
// should look. Each test makes its own Parent, has MakeToolBar fill a bar for it, then reads back
// images, button states or geometry. State passes from dialog to bar on a refresh, through
// Parent's handlers and its pressed flag, and from bar to dialog on a click, which lands in the
// commands list.
constexpr int kHandled = 1;
constexpr int kUnhandled = 2;
constexpr int kPressable = 3;

// A dialog that handles two commands, one with an update handler.
class Parent : public QDialog, public ui::CommandTarget {
 public:
  bool pressed = false;
  std::vector<int> commands;
  bool HasCommandHandler(int command) const override { return command == kHandled || command == kPressable; }
  // Returning false for kHandled leaves ui untouched, so that button's state rests on
  // HasCommandHandler alone.
  bool OnUpdateCommand(int command, ui::CmdUI& ui) const override {
    if (command != kPressable) return false;
    ui.checked = pressed;
    return true;
  }
  void OnCommand(int command) override { commands.push_back(command); }
};

ui::CDlgToolBar* MakeToolBar(Parent& parent, bool timer) {
  auto* bar = new ui::CDlgToolBar(&parent);
  // This comes before LoadToolbarImages, which takes no arguments and so depends on the path and
  // image size given here. The timer flag decides whether the states refresh by themselves once
  // the dialog is shown.
  bar->SetImageStrip(QString::fromLatin1(ui::kToolbarBitmap), ui::kToolbarImageWidth, ui::kToolbarImageHeight, timer);
  bar->LoadToolbarImages();
  bar->AddButton(0, kHandled, QStringLiteral("Handled"), false);
  bar->addSeparator();
  bar->AddButton(1, kUnhandled, QStringLiteral("Unhandled"), false);
  bar->AddButton(4, kPressable, QStringLiteral("Pressable"), true);
  return bar;
}

}  // namespace

class ToolBarTest : public QObject {
  Q_OBJECT
 private slots:
  void TheStripGivesNineImagesWithMagentaTransparent() {
    const QImage strip(QString::fromLatin1(ui::kToolbarBitmap));
    // Nine images of 16 by 15 pixels side by side: 9 * 16 = 144.
    QCOMPARE(strip.size(), QSize(144, 15));
    QCOMPARE(strip.depth(), 32);  // read as RGB32 from the 24-bit file
    Parent parent;
    ui::CDlgToolBar* bar = MakeToolBar(parent, false);
    QCOMPARE(bar->ImageCount(), 9);
    for (int image = 0; image < 9; ++image) {
      const QImage pixels = bar->Image(image).pixmap(16, 15).toImage().convertToFormat(QImage::Format_ARGB32);
      int opaque = 0;
      for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) {
          // Image n starts at strip column n * 16, so pixel 3 of image 2 is compared with column
          // 35.
          const bool magenta = strip.pixel(image * 16 + x, y) == qRgb(255, 0, 255);
          QCOMPARE(qAlpha(pixels.pixel(x, y)) == 0, magenta);
          opaque += magenta ? 0 : 1;
        }
      // Images 0 to 4 are drawn, 5 to 8 are all magenta.
      QCOMPARE(opaque > 0, image < 5);
    }
  }

  void StatesFollowTheParentsHandlers() {
    Parent parent;
    ui::CDlgToolBar* bar = MakeToolBar(parent, true);
    parent.show();
    QVERIFY(bar->IsUpdateTimerRunning());
    // The timer refreshes: a command without a handler is disabled.
    QTRY_VERIFY(!bar->ButtonOf(kUnhandled)->isEnabled());
    // Read after the wait above, so the button is enabled as the result of a refresh and not
    // merely from its creation.
    QVERIFY(bar->ButtonOf(kHandled)->isEnabled());
    QVERIFY(!bar->ButtonOf(kPressable)->isChecked());
    parent.pressed = true;
    QTRY_VERIFY(bar->ButtonOf(kPressable)->isChecked());
    parent.pressed = false;
    QTRY_VERIFY(!bar->ButtonOf(kPressable)->isChecked());
    // A click sends the command to the parent.
    bar->ButtonOf(kHandled)->trigger();
    // Exactly one entry: the refreshes before the click must not have sent a command.
    QCOMPARE(parent.commands, std::vector<int>{kHandled});
  }

  void WithoutTheTimerOrWhileHiddenNothingRefreshes() {
    Parent parent;
    ui::CDlgToolBar* bar = MakeToolBar(parent, false);
    parent.show();
    QVERIFY(!bar->IsUpdateTimerRunning());
    parent.pressed = true;
    // Three intervals give a timer that wrongly runs the time to fire and change the buttons.
    QTest::qWait(3 * ui::CDlgToolBar::kUpdateIntervalMs);
    QVERIFY(bar->ButtonOf(kUnhandled)->isEnabled());
    QVERIFY(!bar->ButtonOf(kPressable)->isChecked());
    bar->hide();
    // A direct refresh while the bar is hidden must change nothing; the same call after show()
    // updates both buttons.
    bar->OnIdleUpdateCmdUI(true);
    QVERIFY(bar->ButtonOf(kUnhandled)->isEnabled());
    bar->show();
    bar->OnIdleUpdateCmdUI(true);
    QVERIFY(!bar->ButtonOf(kUnhandled)->isEnabled());
    QVERIFY(bar->ButtonOf(kPressable)->isChecked());
  }

  void PlacingMakesRoomAtTheTop() {
    Parent parent;
    parent.resize(300, 200);
    auto* button = new QPushButton(QStringLiteral("x"), &parent);
    button->setGeometry(10, 20, 50, 14);
    auto* other = new QPushButton(QStringLiteral("y"), &parent);
    other->setGeometry(100, 150, 50, 14);
    ui::CDlgToolBar* bar = MakeToolBar(parent, false);
    // Taken before placing, as the one value by which both buttons move down and the dialog grows.
    // With a height of 20, the buttons' tops would go from 20 and 150 to 40 and 170.
    const int height = bar->sizeHint().height();
    QVERIFY(height >= ui::kToolbarImageHeight);
    bar->PlaceToolbarInDialog(&parent);
    QCOMPARE(button->geometry(), QRect(10, 20 + height, 50, 14));
    QCOMPARE(other->geometry(), QRect(100, 150 + height, 50, 14));
    QCOMPARE(parent.size(), QSize(300, 200 + height));
    QCOMPARE(bar->geometry(), QRect(0, 0, 300, height));
  }
};

MEROVIN_GUI_TEST(ToolBarTest);

}  // namespace merovin::test

#include "toolbar_test.moc"
