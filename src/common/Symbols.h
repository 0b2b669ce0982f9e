#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Named symbol images ("app", "gear", "clock.arrow.circlepath", ...): the desktop theme's icon
// of the mapped freedesktop name where the theme has one, else our own SVG in
// resources/symbols/. Never null for a known name.
namespace Symbols {
QIcon icon(const QString& name);
QImage image(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0);
// Every name the interface uses.
QStringList names();
}  // namespace Symbols
