#include "ui/WhenActive.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace merovin::ui {

WhenActive::WhenActive(QWidget& window, std::function<void()> work) : QObject(&window), work_(std::move(work)) {
  window.installEventFilter(this);
}

void WhenActive::Run(QWidget& window, std::function<void()> work, int fallbackMs) {
  auto* waiter = new WhenActive(window, std::move(work));
  if (window.isVisible() && window.isActiveWindow()) {
    QTimer::singleShot(0, waiter, [waiter] { waiter->Fire(); });
    return;
  }
  QTimer::singleShot(fallbackMs, waiter, [waiter] { waiter->Fire(); });
}

bool WhenActive::eventFilter(QObject* watched, QEvent* event) {
  // The work runs from the event loop, not inside the activation's delivery,
  // so the manager has finished stacking the main window first.
  if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { Fire(); });
  return QObject::eventFilter(watched, event);
}

void WhenActive::Fire() {
  if (fired_) return;
  fired_ = true;
  parent()->removeEventFilter(this);
  work_();
  deleteLater();
}

}  // namespace merovin::ui
