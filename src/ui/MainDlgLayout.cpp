// The main dialog's template and initialisation: the controls at their
// places in dialog units, then the toolbar above them, the smallest size,
// the icon, the anchors and the drop support.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "ui/AppIcon.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/MainDlg.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"
#include "ui/TableModel.h"

namespace merovin::ui {
namespace {

// The template's size in dialog units.
constexpr int kTemplateWidth = 695;
constexpr int kTemplateHeight = 495;

// A control of the template at its place; id 0 for a control without one.
template <typename Control>
Control* Placed(Control* control, int id, const QRect& place) {
  if (id != 0) CResizingDialog::SetCtrlId(control, id);
  control->setGeometry(place);
  return control;
}

}  // namespace

MainDlg::MainDlg(QWidget* parent) : CResizingDialog(parent) {
  setWindowTitle(QStringLiteral("Merovin"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  CreateControls();
  OnInitDialog();
}

MainDlg::~MainDlg() {
  qApp->removeEventFilter(this);
  // The views go before the controller's tables that their models show.
  delete contentsList_;
  delete headerList_;
  delete contentsModel_;
  delete headerModel_;
}

void MainDlg::CreateControls() {
  const DialogBaseUnits units = BaseUnitsOf(font());
  resize(MapDialogSize(units, kTemplateWidth, kTemplateHeight));

  // In template order, which is also the tab order; positions in dialog
  // units.
  pathLabel_ = Placed(new QLabel(QStringLiteral("Path:"), this), 0, MapDialogRect(units, 6, 9, 18, 8));
  pathLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  pathBox_ = Placed(new QLineEdit(this), IDC_PATH, MapDialogRect(units, 26, 7, 552, 14));
  pathBox_->setReadOnly(true);
  pathBox_->setAcceptDrops(false);  // drops go to the dialog
  pathBox_->setAccessibleName(QStringLiteral("Path"));
  browse_ = Placed(new QPushButton(QStringLiteral("B&rowse..."), this), IDC_BROWSE,
                   MapDialogRect(units, 582, 7, 50, 14));
  contentsList_ = Placed(new ReportListView(this), IDC_CONTENTS_LIST, MapDialogRect(units, 156, 25, 537, 470));
  refresh_ = Placed(new QPushButton(QStringLiteral("Re&fesh (F5)"), this), IDC_REFRESH,
                    MapDialogRect(units, 636, 7, 58, 14));
  // The dialog has no default button: Qt would make the first of these the
  // default when the dialog shows, and Enter in the path box would press it.
  // Enter presses only the button that has the focus (eventFilter).
  browse_->setAutoDefault(false);
  refresh_->setAutoDefault(false);
  headerList_ = Placed(new ReportListView(this), IDC_HEADER_LIST, MapDialogRect(units, 0, 25, 154, 222));
  // A screen reader names the two lists, which have no label of their own.
  headerList_->setAccessibleName(QStringLiteral("Header"));
  contentsList_->setAccessibleName(QStringLiteral("Records"));

  headerModel_ = new TableModel(controller_.HeaderList(), this);
  headerList_->setModel(headerModel_);
  contentsModel_ = new TableModel(controller_.ContentsList(), this);
  contentsList_->setModel(contentsModel_);
  contentsList_->header()->setSectionsClickable(true);

  connect(browse_, &QPushButton::clicked, this, [this] { OnCommand(IDC_BROWSE); });
  connect(refresh_, &QPushButton::clicked, this, [this] { OnCommand(IDC_REFRESH); });
  connect(contentsList_, &ReportListView::RowDoubleClicked, this,
          [this](int row) { controller_.OnContentsDblClk(row); });
  connect(contentsList_, &ReportListView::EnterPressed, this,
          [this] { controller_.OnContentsDblClk(contentsList_->SelectionMark()); });
  connect(contentsList_->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { controller_.OnContentsColumnClick(column); });
}

bool MainDlg::OnInitDialog() {
  toolBar_ = new CDlgToolBar(this);
  toolBar_->SetImageStrip(QString::fromLatin1(kToolbarBitmap), kToolbarImageWidth, kToolbarImageHeight, true);
  toolBar_->LoadToolbarImages();
  CreateToolBar();
  // The menu bar goes in first, so that the toolbar keeps the top of the
  // window and the menu bar comes right under it.
  CreateMenuBar();
  toolBar_->PlaceToolbarInDialog(this);
  CreatePanes();
  CreateFindBar();

  CResizingDialog::OnInitDialog();
  setWindowIcon(AppIcon());
  CreateActions();
  CreateExtraBar();
  RegisterAnchors();
  RegisterExtraAnchors();
  listGap_ = ClientRectOf(contentsList_).left - ClientRectOf(headerList_).right;
  FitToScreen();
  setAcceptDrops(true);
  // F5 and F1 work whichever control has the keyboard focus.
  qApp->installEventFilter(this);
  return true;
}

}  // namespace merovin::ui
