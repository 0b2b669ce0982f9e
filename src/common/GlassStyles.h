#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QAbstractButton;
class QPainter;

// The shared look of the panel, the settings panes, the About window and the tour: rounded
// backgrounds in the palette's window colour and two button looks, all following the platform
// style and the current (light or dark) palette.

// Whether a compositing manager runs, so translucent windows really blend with what lies below
// (always on Wayland; on X11 when the _NET_WM_CM_S<screen> selection has an owner).
bool compositorActive();

// Fills a rounded rectangle with the palette's window colour: slightly translucent where a
// compositor runs, opaque otherwise. The window painting it needs Qt::WA_TranslucentBackground
// for the translucency to show.
void glassBackground(QPainter* painter, const QRectF& rect, qreal cornerRadius,
                     const QPalette& palette);

// The platform's ordinary bordered push button.
void glassButtonStyle(QAbstractButton* button);

// A bordered button filled with the tint, its text in black or white, whichever contrasts more.
// Only the button roles are set: the rest of the palette keeps following the theme.
void glassProminentButtonStyle(QAbstractButton* button, const QColor& tint);

// Black or white, whichever has the higher WCAG contrast ratio against the background.
QColor readableTextColor(const QColor& background);
