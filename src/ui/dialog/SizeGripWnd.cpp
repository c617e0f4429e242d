/*
 * Makes the sizing corner of a dialog as a child widget, which Qt deletes together with its
 * parent.
 */
#include "ui/dialog/SizeGripWnd.h"

#include <QStyle>

#include "ui/dialog/ResizingDialog.h"

namespace merovin::ui {

CSizeGripWnd::CSizeGripWnd(QWidget* parent) : QSizeGrip(parent) { setCursor(Qt::SizeFDiagCursor); }

CSizeGripWnd* CSizeGripWnd::CreateGrip(QWidget* parent, const Rect& rect, int nID) {
  if (!parent) return nullptr;
  auto* grip = new CSizeGripWnd(parent);
  const int side = grip->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grip);
  // With rect.right 400, rect.bottom 300 and an extent of 16, the grip starts at 384, 284.
  grip->setGeometry(rect.right - side, rect.bottom - side, side, side);
  CResizingDialog::SetCtrlId(grip, nID);
  grip->raise();
  grip->show();
  return grip;
}

}  // namespace merovin::ui
