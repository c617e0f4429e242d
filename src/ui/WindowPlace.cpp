/*
 * Works out where a remembered window reopens. ScreenAreas puts the primary screen's free area
 * first, and PlaceOnScreens falls back to that first entry when the window overlaps none.
 */
#include "ui/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace merovin::ui {
namespace {

long long Area(const QRect& r) { return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

}  // namespace

QList<QRect> ScreenAreas() {
  QList<QRect> areas;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) areas << primary->availableGeometry();
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) areas << screen->availableGeometry();
  return areas;
}

std::optional<QRect> PlaceOnScreens(const QRect& kept, const QList<QRect>& screens, const QSize& smallest) {
  if (kept.isEmpty() || screens.isEmpty()) return std::nullopt;
  // Only one screen may supply the strip: an 800 pixel wide window needs 200 of them on a single
  // screen, at the strip's full height.
  const QRect title(kept.left(), kept.top(), kept.width(), std::min(kTitleStrip, kept.height()));
  for (const QRect& screen : screens)
    if (screen.intersected(title).width() * 4 >= kept.width() && screen.intersected(title).height() == title.height())
      return kept;
  const QRect* best = &screens.front();
  for (const QRect& screen : screens)
    if (Area(screen.intersected(kept)) > Area(best->intersected(kept))) best = &screen;
  // The smallest size is itself cut to the screen, so the result always fits: kept 900x800 and
  // smallest 1200x600 on 1000x700 give 1000x700.
  QSize size = kept.size().boundedTo(best->size()).expandedTo(smallest.boundedTo(best->size()));
  return QRect(best->left() + (best->width() - size.width()) / 2, best->top() + (best->height() - size.height()) / 2,
               size.width(), size.height());
}

}  // namespace merovin::ui
