#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// Where the history panel goes: against the desktop panel that holds the tray, kGap pixels from
// that panel's edge and never over it, next to the tray item along it, inside the work area of
// the monitor that holds the item. A panel that opens upward keeps its bottom edge, so it grows
// upward when it grows.
namespace PanelPlacement {

inline constexpr int kGap = 4;

enum class Side { Top, Bottom, Left, Right };

struct Placement {
    QRect geometry;
    Side side = Side::Top;  // the screen edge the tray's panel lies along
};

// `anchor` is the tray item's rectangle, or a 1 x 1 rectangle at the place it was clicked;
// `screen` the geometry of the monitor that holds it and `workArea` that monitor's share of the
// work area (the screen less the panels' struts). The tray's panel is on the side of the work
// area the anchor lies beyond, or, where the panel reserves no space, along the screen edge
// nearest the anchor.
Placement place(const QRect& anchor, const QRect& screen, const QRect& workArea, const QSize& size);

// The work area of a monitor as the tray's panel (`trayPanel`, when known) leaves it. Where the
// desktop reports no work area of the monitor's own (Qt reports the whole monitor when there are
// several), the panel's band is taken off the monitor edge it lies along.
QRect workAreaBeside(const QRect& workArea, const QRect& screen,
                     const std::optional<QRect>& trayPanel);

// An anchor when neither the item's place nor any click is known: the corner of the work area
// next to the tray's panel (`trayPanel`, when known; else the side the work area leaves most
// room for), at the end where trays sit (the right of a horizontal panel, the bottom of a
// vertical one).
QRect cornerAnchor(const std::optional<QRect>& trayPanel, const QRect& screen,
                   const QRect& workArea);

}  // namespace PanelPlacement
