#pragma once
// Keys reach a window's shortcuts only while it is the active window.
#include <QCoreApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

namespace merovin::test {

// Shows the window and makes it the active one, as shortcuts need.
inline void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

inline void Press(QWidget* target, const QKeySequence& keys) {
  QTest::keySequence(target, keys);
  QCoreApplication::processEvents();
}

}  // namespace merovin::test
