#pragma once
// Runs work once a top-level window has been shown and activated by the
// window manager. Windows opened at start (the check, the timeline, the last
// session's) must open after that, or the manager's activation of the main
// window, which comes late, stacks it over them. Where no activation comes
// (no window manager, a platform without one), the work runs after a while
// anyway.
#include <QObject>
#include <functional>

class QWidget;

namespace merovin::ui {

class WhenActive : public QObject {
 public:
  static constexpr int kFallbackMs = 1500;
  // Owned by window; deletes itself once the work has run.
  static void Run(QWidget& window, std::function<void()> work, int fallbackMs = kFallbackMs);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WhenActive(QWidget& window, std::function<void()> work);
  void Fire();

  std::function<void()> work_;
  bool fired_ = false;
};

}  // namespace merovin::ui
