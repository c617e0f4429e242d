#pragma once
// Where a window that was kept between runs opens again: at its old size
// and place when that still lies on a screen, else moved and shrunk onto one.
#include <QList>
#include <QRect>
#include <optional>

namespace merovin::ui {

// The free areas of the screens now attached; the first is the primary one.
QList<QRect> ScreenAreas();

// The window's rectangle for a kept one: unchanged when its title strip (its
// top kTitleStrip pixels, at least a quarter of its width) lies on one of
// the screens; else shrunk to fit the screen it overlaps most (the first
// when none) and centred on it. Never smaller than smallest where the
// screen has room. An empty kept rectangle or no screen gives none.
std::optional<QRect> PlaceOnScreens(const QRect& kept, const QList<QRect>& screens, const QSize& smallest);

inline constexpr int kTitleStrip = 24;

}  // namespace merovin::ui
