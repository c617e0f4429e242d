/*
 * Builds an error box for the caller to show; plain text format keeps markup in messages literal.
 */
#include "ui/MessageBox.h"

namespace merovin::ui {

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* owner, const QString& caption, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box->setTextFormat(Qt::PlainText);
  return box;
}

}  // namespace merovin::ui
