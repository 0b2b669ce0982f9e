#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Named symbol images ("app", "gear", "clock.arrow.circlepath", ...): the desktop theme's icon
// of the mapped freedesktop name where the theme has one, else our own SVG in
// resources/symbols/, painted in the palette's text colour. Never null for a known name.
namespace Symbols {
QIcon icon(const QString& name);
// Rendered at size (device-independent pixels) times devicePixelRatio. With a valid color the
// image is always our own monochrome symbol in that colour (e.g. white on an accent tile);
// without, it is what icon() paints.
QImage image(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0,
             const QColor& color = QColor());
// Every name the interface uses.
QStringList names();
}  // namespace Symbols
