/*
 * Measures a font and converts template units to pixels with it, through one shared rounding
 * division.
 */
#include "ui/dialog/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

namespace merovin::ui {
namespace {

// a x b / c, rounded half away from zero.
int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  // Expects a positive c: 7 x 6 / 4 becomes 44 / 4 = 11, and -7 gives -11.
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Halving with 1 added rounds up: 340 pixels give 340 / 26 = 13, then 14 / 2 = 7.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height) {
  return QRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(width, units.x, 4), MulDiv(height, units.y, 8));
}

QSize MapDialogSize(const DialogBaseUnits& units, int width, int height) {
  return QSize(MulDiv(width, units.x, 4), MulDiv(height, units.y, 8));
}

}  // namespace merovin::ui
