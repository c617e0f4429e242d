#pragma once
// Dialog units: positions in a dialog template scale with the dialog's font.
// A horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height.
#include <QRect>

class QFont;

namespace merovin::ui {

struct DialogBaseUnits {
  int x = 0;  // pixels per 4 horizontal dialog units
  int y = 0;  // pixels per 8 vertical dialog units
};

// The average width is that of the 52 letters A-Z and a-z, rounded.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// Each of x, y, width and height converted on its own, rounded.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height);
QSize MapDialogSize(const DialogBaseUnits& units, int width, int height);

}  // namespace merovin::ui
