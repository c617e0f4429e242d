/*
 * Builds the whole dialog in its constructor: places and sizes are given in dialog units and
 * turned into pixels through the base units of the dialog's font, so the layout scales with that
 * font while the icon keeps its 32 pixels.
 */
#include "ui/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "ui/AppIcon.h"
#include "ui/dialog/DialogUnits.h"

namespace merovin::ui {
namespace {

constexpr int kIconSize = 32;

}  // namespace

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Merovin"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  const DialogBaseUnits units = BaseUnitsOf(font());
  setFixedSize(MapDialogSize(units, 266, 63));

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(AppIcon().pixmap(kIconSize, kIconSize));
  // Only the mapped corner is used, hence the zero width and height; the label's size comes from
  // kIconSize, so the pixmap fits it whatever the font.
  const QRect iconPlace = MapDialogRect(units, 14, 14, 0, 0);
  icon->setGeometry(iconPlace.x(), iconPlace.y(), kIconSize, kIconSize);

  auto* text = new QLabel(QStringLiteral("Merovin, Version 1.0"), this);
  text->setObjectName(QStringLiteral("text"));
  text->setTextFormat(Qt::PlainText);
  text->setGeometry(MapDialogRect(units, 42, 14, 114, 8));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setGeometry(MapDialogRect(units, 209, 42, 50, 14));
  ok->setDefault(true);
  ok->setFocus();
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace merovin::ui
