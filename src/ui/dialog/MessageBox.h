#pragma once
// The program's message boxes: the stop icon, an OK button, the owner
// window, the application's name as caption.
#include <QMessageBox>
#include <memory>

namespace merovin::ui {

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* owner, const QString& caption, const QString& text);

}  // namespace merovin::ui
