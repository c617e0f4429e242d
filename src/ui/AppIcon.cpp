/*
 * Registers seven PNG files, 16 to 256 pixels, through one resource name pattern.
 */
#include "ui/AppIcon.h"

namespace merovin::ui {

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/res/icons/merovin-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace merovin::ui
