#pragma once
// The handle between the header list and the contents list: dragging it
// moves the header list's right edge, and the contents list's left edge
// with it.
#include <QWidget>

namespace merovin::ui {

class ListSplitter : public QWidget {
  Q_OBJECT
 public:
  explicit ListSplitter(QWidget* parent);

 signals:
  // The pointer's x in the parent's coordinates while the handle is dragged.
  void Dragged(int x);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  int grabX_ = 0;  // where in the handle it was grabbed
};

}  // namespace merovin::ui
