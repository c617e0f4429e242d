// The resizing dialog on its own: what holds before its initialisation, and
// the flags that pin a side to its size at initialisation.
#include <QPushButton>
#include <QTest>

#include "GuiTest.h"
#include "ui/dialog/ResizingDialog.h"
#include "ui/dialog/SizeGripWnd.h"

namespace merovin::test {
namespace {

// Exercises the resizing dialog through two small subclasses with fixed geometry, so every
// expected rectangle follows from how far the window grew. The constructor only places the button,
// and Init then runs the base initialisation and anchors it, which lets a test look at the dialog
// before and after that step. Resizing is what drives the layout, and the results are read back
// from the widgets.
constexpr int kButton = 7;

class Dialog : public ui::CResizingDialog {
 public:
  QPushButton* button = nullptr;
  Dialog() {
    resize(300, 200);
    button = new QPushButton(QStringLiteral("x"), this);
    SetCtrlId(button, kButton);
    button->setGeometry(200, 170, 90, 20);
  }
  void Init() {
    OnInitDialog();
    // The anchor records the button's rectangle as it is now, so this has to run while the dialog
    // still has its starting size of 300 by 200.
    AddAnchor({kButton, ui::Move, ui::Move, ClientRectOf(button), false, 0, 0});
  }
};

// A derived dialog that adds a move of its own to every layout: one button
// stays centred.
class Centring : public Dialog {
 public:
  static constexpr int kCentred = 8;
  QPushButton* centred = nullptr;
  Centring() {
    centred = new QPushButton(QStringLiteral("c"), this);
    SetCtrlId(centred, kCentred);
    centred->setGeometry(100, 90, 100, 20);
  }

 protected:
  void OnDeferredResize(int cx, int cy, std::vector<ui::ControlMove>& batch) override {
    // Worked out from the new client size alone, not from the last position, so repeated resizes
    // cannot drift: at 500 by 400 this gives left 200 and top 190.
    const int left = (cx - 100) / 2;
    const int top = (cy - 20) / 2;
    batch.push_back({kCentred, {left, top, left + 100, top + 20}});
  }
};

}  // namespace

class ResizingDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void BeforeInitialisationNothingMovesAndNoSizeIsEnforced() {
    Dialog dlg;
    dlg.show();
    dlg.resize(400, 250);
    QCOMPARE(dlg.button->geometry(), QRect(200, 170, 90, 20));
    QVERIFY(!dlg.SizeGrip());
    dlg.resize(100, 100);
    QCOMPARE(dlg.size(), QSize(100, 100));
  }

  void InitialisationAddsTheGripFirstAndPinsNothing() {
    Dialog dlg;
    dlg.Init();
    dlg.show();
    // The grip's anchor comes from OnInitDialog and the button's from the AddAnchor after it,
    // hence two in this order.
    QCOMPARE(dlg.Anchors().size(), std::size_t{2});
    QCOMPARE(dlg.Anchors()[0].nCtrlId, ui::CResizingDialog::IDC_SIZE_GRIP);
    QCOMPARE(dlg.GetDlgItem(ui::CResizingDialog::IDC_SIZE_GRIP), dlg.SizeGrip());
    dlg.resize(350, 260);
    QCOMPARE(dlg.button->geometry(), QRect(250, 230, 90, 20));
    QCOMPARE(dlg.minimumSize(), QSize(300, 200));
    QCOMPARE(dlg.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }

  void ADerivedDialogAddsItsOwnMovesToTheBatch() {
    Centring dlg;
    dlg.Init();
    dlg.show();
    dlg.resize(500, 400);
    QCOMPARE(dlg.centred->geometry(), QRect(200, 190, 100, 20));
    QCOMPARE(dlg.button->geometry(), QRect(400, 370, 90, 20));
  }

  void AResizableFlagOfZeroPinsThatSide() {
    Dialog dlg;
    dlg.Init();
    dlg.SetResizable(false, true);
    dlg.show();
    dlg.resize(500, 400);
    // The width stays at 300, so the button keeps its x of 200, while the 200 pixels of added
    // height take its y from 170 to 370.
    QCOMPARE(dlg.size(), QSize(300, 400));
    QCOMPARE(dlg.button->geometry(), QRect(200, 370, 90, 20));
  }
};

MEROVIN_GUI_TEST(ResizingDialogTest);

}  // namespace merovin::test

#include "resizing_dialog_test.moc"
