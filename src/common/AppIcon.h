#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

// The application's own artwork (the "Icon" image resource): a tile with a stack of app cards
// and a clock, drawn as SVG so it stays crisp at every size and scale.
namespace AppIcon {
// Rendered at size (in device-independent pixels) times devicePixelRatio, transparent around.
QImage image(const QSize& size, qreal devicePixelRatio = 1.0);
QIcon icon();
}  // namespace AppIcon
