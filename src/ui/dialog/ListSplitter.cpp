/*
 * Reports a left-button drag as the x that the handle's left edge should take in the parent, by
 * subtracting the grab offset.
 */
#include "ui/dialog/ListSplitter.h"

#include <QMouseEvent>

namespace merovin::ui {

ListSplitter::ListSplitter(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitHCursor); }

void ListSplitter::mousePressEvent(QMouseEvent* event) { grabX_ = event->position().toPoint().x(); }

void ListSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  emit Dragged(mapToParent(event->position().toPoint()).x() - grabX_);
}

}  // namespace merovin::ui
