// The resizing dialog on its own: what holds before its initialisation, and
// the flags that pin a side to its size at initialisation.
#include <QPushButton>
#include <QTest>

#include "GuiTest.h"
#include "ui/ResizingDialog.h"
#include "ui/SizeGripWnd.h"

namespace merovin::test {
namespace {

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
    AddAnchor({kButton, ui::Move, ui::Move, ClientRectOf(button), false, 0, 0});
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
    QCOMPARE(dlg.Anchors().size(), std::size_t{2});
    QCOMPARE(dlg.Anchors()[0].nCtrlId, ui::CResizingDialog::IDC_SIZE_GRIP);
    QCOMPARE(dlg.GetDlgItem(ui::CResizingDialog::IDC_SIZE_GRIP), dlg.SizeGrip());
    dlg.resize(350, 260);
    QCOMPARE(dlg.button->geometry(), QRect(250, 230, 90, 20));
    QCOMPARE(dlg.minimumSize(), QSize(300, 200));
    QCOMPARE(dlg.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }

  void AResizableFlagOfZeroPinsThatSide() {
    Dialog dlg;
    dlg.Init();
    dlg.SetResizable(false, true);
    dlg.show();
    dlg.resize(500, 400);
    QCOMPARE(dlg.size(), QSize(300, 400));
    QCOMPARE(dlg.button->geometry(), QRect(200, 370, 90, 20));
  }
};

MEROVIN_GUI_TEST(ResizingDialogTest);

}  // namespace merovin::test

#include "resizing_dialog_test.moc"
