#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QAbstractButton;
class QPainter;

// The shared look of the panel, the settings panes, the About window and the tour: rounded
// backgrounds in the palette's window colour and two button looks, all following the platform
// style and the current (light or dark) palette.

// Fills a rounded rectangle with the palette's window colour: slightly translucent when
// `translucent` (pass the CompositorProbe's answer: only a running compositor blends it), opaque
// otherwise. The window painting it needs Qt::WA_TranslucentBackground for the translucency to
// show.
void glassBackground(QPainter* painter, const QRectF& rect, qreal cornerRadius,
                     const QPalette& palette, bool translucent);

// The platform's ordinary bordered push button.
void glassButtonStyle(QAbstractButton* button);

// A bordered button filled with the tint, its text in black or white, whichever contrasts more.
// Only the button roles are set: the rest of the palette keeps following the theme.
void glassProminentButtonStyle(QAbstractButton* button, const QColor& tint);

// Black or white, whichever has the higher WCAG contrast ratio against the background.
QColor readableTextColor(const QColor& background);
