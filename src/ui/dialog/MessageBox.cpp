#include "ui/dialog/MessageBox.h"

#include <QGridLayout>
#include <QSpacerItem>

namespace merovin::ui {
namespace {

// Room in a title bar besides the caption: the window icon and the close
// box of a window manager's decoration.
constexpr int kTitleBarExtras = 160;

}  // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* owner, const QString& caption, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box->setTextFormat(Qt::PlainText);
  // A box as narrow as "Broken!!!" would leave a window manager too little
  // title bar for the caption, which it cuts to "m…": the box is made wide
  // enough for it.
  if (auto* layout = qobject_cast<QGridLayout*>(box->layout())) {
    const int width = box->fontMetrics().horizontalAdvance(caption) + kTitleBarExtras;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(), 0, 1,
                    layout->columnCount());
  }
  return box;
}

}  // namespace merovin::ui
