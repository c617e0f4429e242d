/*
 * Runs a dialog's toolbar. Each button's action carries its command number as a property; a click
 * passes that number to the parent widget, and the timer asks the same parent for the button's
 * state. The parent is reached through a cast to CommandTarget, so with any other parent clicks
 * and updates do nothing. Buttons made from an image index need the strip cut first, hence
 * SetImageStrip, LoadToolbarImages, then AddButton.
 */
#include "ui/dialog/DlgToolBar.h"

#include <QAction>
#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include "ui/dialog/ResizingDialog.h"

namespace merovin::ui {
namespace {

const QRgb kTransparentColour = qRgb(0xFF, 0x00, 0xFF);
const char* const kCommandProperty = "merovinCommand";

// Gives 0 for an action without the property, so 0 cannot serve as a real command number: the
// update loop would skip it.
int CommandOf(const QAction* action) {
  const QVariant value = action->property(kCommandProperty);
  return value.isValid() ? value.toInt() : 0;
}

}  // namespace

CDlgToolBar::CDlgToolBar(QWidget* parent) : QToolBar(parent) {
  CResizingDialog::SetCtrlId(this, kToolBarId);
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

CDlgToolBar::~CDlgToolBar() = default;

void CDlgToolBar::SetImageStrip(const QString& bitmap, int imageWidth, int imageHeight, bool tooltipsAndTimer) {
  bitmap_ = bitmap;
  imageWidth_ = imageWidth;
  imageHeight_ = imageHeight;
  tooltipsAndTimer_ = tooltipsAndTimer;
}

int CDlgToolBar::LoadToolbarImages() {
  images_.clear();
  QImage strip(bitmap_);
  if (!strip.isNull() && imageWidth_ > 0 && imageHeight_ > 0) {
    // Pixels in this format are opaque, as kTransparentColour is, so the mask can match the colour
    // exactly.
    strip = strip.convertToFormat(QImage::Format_RGB32);
    // Only whole images are cut: a strip 70 wide with images of 16 gives four, at 0, 16, 32 and
    // 48, and the last 6 pixels are left out.
    for (int x = 0; x + imageWidth_ <= strip.width(); x += imageWidth_) {
      QPixmap image = QPixmap::fromImage(strip.copy(x, 0, imageWidth_, imageHeight_));
      image.setMask(image.createMaskFromColor(kTransparentColour, Qt::MaskInColor));
      images_.emplace_back(image);
    }
  }
  setIconSize(QSize(imageWidth_, imageHeight_));
  setContentsMargins(0, 0, 0, 0);
  if (tooltipsAndTimer_) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { OnIdleUpdateCmdUI(true); });
    timer_->start(kUpdateIntervalMs);
  }
  return 1;
}

QIcon CDlgToolBar::Image(int index) const {
  // An index outside the strip gives an empty icon, so AddButton still makes a working button
  // without an image.
  return index >= 0 && index < ImageCount() ? images_[static_cast<std::size_t>(index)] : QIcon();
}

QAction* CDlgToolBar::AddButton(int image, int command, const QString& text, bool showLabel) {
  return AddButton(Image(image), command, text, showLabel);
}

QAction* CDlgToolBar::AddButton(const QIcon& icon, int command, const QString& text, bool showLabel) {
  QAction* action = addAction(icon, text);
  action->setProperty(kCommandProperty, command);
  action->setToolTip(text);
  // The parent is looked up at the click, not when the button is made.
  connect(action, &QAction::triggered, this, [this, command] {
    if (auto* target = dynamic_cast<CommandTarget*>(parentWidget())) target->OnCommand(command);
  });
  // Overrides the bar's icon-only style for this one button.
  if (showLabel)
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return action;
}

QAction* CDlgToolBar::ButtonOf(int command) const {
  for (QAction* action : actions())
    if (!action->isSeparator() && CommandOf(action) == command) return action;
  return nullptr;
}

bool CDlgToolBar::IsUpdateTimerRunning() const { return timer_ && timer_->isActive(); }

void CDlgToolBar::OnIdleUpdateCmdUI(bool disableIfNoHandler) {
  auto* target = dynamic_cast<CommandTarget*>(parentWidget());
  if (!isVisible() || !target) return;
  for (QAction* action : actions()) {
    const int command = CommandOf(action);
    // A widget of its own (a menu button) sends no command.
    if (action->isSeparator() || command == 0) continue;
    CmdUI ui;
    target->OnUpdateCommand(command, ui);
    // An answer from the update handler wins; the existence of a command handler decides only when
    // enabled was left unset. If it is still unset after that, the button keeps its state.
    if (!ui.enabled && disableIfNoHandler) ui.enabled = target->HasCommandHandler(command);
    if (ui.enabled) action->setEnabled(*ui.enabled);
    if (ui.checked) {
      // Only a checkable action can show as pressed, so this comes before setChecked.
      action->setCheckable(true);
      action->setChecked(*ui.checked);
    }
  }
}

// The height depends on the icons and buttons present, so add them before this call.
void CDlgToolBar::PlaceToolbarInDialog(QWidget* dialog) { PlaceBarAtTop(dialog, this, sizeHint().height()); }

void PlaceBarAtTop(QWidget* dialog, QWidget* bar, int height) {
  for (QObject* child : dialog->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Child windows such as popups are skipped, as their position is not relative to the dialog.
    // Every call shifts the controls again, so it belongs once to each bar.
    if (widget && widget != bar && !widget->isWindow()) widget->move(widget->pos() + QPoint(0, height));
  }
  dialog->resize(dialog->width(), dialog->height() + height);
  bar->setGeometry(0, 0, dialog->width(), height);
}

void CDlgToolBar::paintEvent(QPaintEvent* event) {
  QToolBar::paintEvent(event);
  // The bar's bottom border separates it from the controls below.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

}  // namespace merovin::ui
