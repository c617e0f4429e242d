/*
 * Ties the anchor arithmetic to real widgets. OnInitDialog records the starting size; each resize
 * event then lays out the difference from lastSize_, offers the batch to OnDeferredResize, and
 * applies it to the children found by id.
 */
#include "ui/dialog/ResizingDialog.h"

#include <QResizeEvent>

#include "ui/dialog/SizeGripWnd.h"

namespace merovin::ui {
namespace {

const char* const kCtrlIdProperty = "merovinCtrlId";

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

CResizingDialog::CResizingDialog(QWidget* parent) : QDialog(parent) {}

CResizingDialog::~CResizingDialog() = default;

void CResizingDialog::SetCtrlId(QWidget* control, int id) { control->setProperty(kCtrlIdProperty, id); }

QWidget* CResizingDialog::GetDlgItem(int id) const {
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    const QVariant value = widget->property(kCtrlIdProperty);
    // A child without an id would convert to 0, so the validity check keeps it from matching id 0.
    if (value.isValid() && value.toInt() == id) return widget;
  }
  return nullptr;
}

Rect CResizingDialog::ClientRectOf(const QWidget* control) const {
  const QPoint topLeft = control->mapTo(this, QPoint(0, 0));
  return {topLeft.x(), topLeft.y(), topLeft.x() + control->width(), topLeft.y() + control->height()};
}

bool CResizingDialog::OnInitDialog() {
  const QRect client = rect();
  lastSize_ = size();
  minWidth_ = width();
  minHeight_ = height();
  // QRect's right and bottom are the last pixels inside, so 1 is added: a client 300 wide has
  // right() 299 and passes 300.
  grip_ = CSizeGripWnd::CreateGrip(this, {client.left(), client.top(), client.right() + 1, client.bottom() + 1},
                                   IDC_SIZE_GRIP);
  if (grip_) AddAnchor({IDC_SIZE_GRIP, Move, Move, ClientRectOf(grip_), false, 0.0, 0.0});
  initialized_ = true;
  ApplySizeLimits();
  return true;
}

void CResizingDialog::SetResizable(bool horizontally, bool vertically) {
  resizableH_ = horizontally;
  resizableV_ = vertically;
  ApplySizeLimits();
}

void CResizingDialog::ApplySizeLimits() {
  // Before initialisation the recorded minimum is 0 and would pin the window to nothing; the flags
  // are kept and OnInitDialog applies them.
  if (!initialized_) return;
  setMinimumSize(minWidth_, minHeight_);
  setMaximumWidth(resizableH_ ? QWIDGETSIZE_MAX : minWidth_);
  setMaximumHeight(resizableV_ ? QWIDGETSIZE_MAX : minHeight_);
}

void CResizingDialog::OnDeferredResize(int /*cx*/, int /*cy*/, std::vector<ControlMove>& /*batch*/) {}

void CResizingDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const QSize now = event->size();
  // Layout has already stored its own rectangles, so changes the hook makes to the batch do not
  // reach the anchors and must be made again at each resize.
  std::vector<ControlMove> batch = anchors_.Layout(lastSize_.width(), lastSize_.height(), now.width(), now.height());
  OnDeferredResize(now.width(), now.height(), batch);
  // The moves are painted together at the next repaint of the window.
  for (const ControlMove& move : batch)
    if (QWidget* control = GetDlgItem(move.nCtrlId)) control->setGeometry(ToQRect(move.rect));
  // Updated last, since the layout above needs the old size; otherwise the same growth would be
  // added twice.
  lastSize_ = now;
}

}  // namespace merovin::ui
