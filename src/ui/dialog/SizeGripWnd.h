#pragma once
// The size grip of a resizing dialog: a small square in the bottom-right
// corner of the client area that shows the diagonal sizing cursor and, when
// pressed, resizes the window by that corner.
#include <QSizeGrip>

#include "ui/dialog/AnchorLayout.h"

namespace merovin::ui {

class CSizeGripWnd : public QSizeGrip {
  Q_OBJECT
 public:
  // Creates the grip as a child of parent with the control id nID, at the
  // bottom-right corner of rect; its size is the style's scroll-bar extent
  // both ways. Returns nullptr when it cannot be created.
  static CSizeGripWnd* CreateGrip(QWidget* parent, const Rect& rect, int nID);

 private:
  explicit CSizeGripWnd(QWidget* parent);
};

}  // namespace merovin::ui
