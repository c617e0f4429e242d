#pragma once
// The program's icon, in several sizes.
#include <QIcon>

namespace merovin::ui {

QIcon AppIcon();

}  // namespace merovin::ui
