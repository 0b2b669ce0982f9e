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
// Any application that brings no icon of its own: the icon theme's application-x-executable,
// else our own plain window in a neutral grey.
QIcon genericApplicationIcon();
QIcon ownGenericApplicationIcon();
}  // namespace AppIcon
