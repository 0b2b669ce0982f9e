#include "shell/PanelPlacement.h"

#include <QPoint>

#include <algorithm>
#include <array>

namespace PanelPlacement {
namespace {

// Thicker than any panel that holds a tray.
constexpr int kPanelThickness = 64;

Side sideOf(const QRect& anchor, const QRect& screen, const QRect& workArea) {
    const QPoint centre = anchor.center();
    if (centre.y() < workArea.top()) {
        return Side::Top;
    }
    if (centre.y() > workArea.bottom()) {
        return Side::Bottom;
    }
    if (centre.x() < workArea.left()) {
        return Side::Left;
    }
    if (centre.x() > workArea.right()) {
        return Side::Right;
    }
    // A panel that reserves no room. Trays sit in horizontal panels far more often: a vertical
    // one is assumed only for an item close to a side edge and away from the top and bottom;
    // otherwise the item's half of the screen tells a top panel from a bottom one.
    const int fromTop = centre.y() - screen.top();
    const int fromBottom = screen.bottom() - centre.y();
    const int fromLeft = centre.x() - screen.left();
    const int fromRight = screen.right() - centre.x();
    if (std::min(fromLeft, fromRight) <= kPanelThickness &&
        std::min(fromTop, fromBottom) > kPanelThickness) {
        return fromLeft <= fromRight ? Side::Left : Side::Right;
    }
    return fromTop <= fromBottom ? Side::Top : Side::Bottom;
}

int clampedStart(int wanted, int length, int areaStart, int areaLength) {
    return std::clamp(wanted, areaStart, areaStart + std::max(0, areaLength - length));
}

}  // namespace

Placement place(const QRect& anchor, const QRect& screen, const QRect& workArea,
                const QSize& size) {
    const Side side = sideOf(anchor, screen, workArea);
    const QRect& area = workArea;
    // Past the panel's edge, or past the item itself where the panel reserves no room.
    const int top = std::max(area.top(), anchor.bottom() + 1) + kGap;
    const int bottom = std::min(area.bottom() + 1, anchor.top()) - kGap;  // exclusive
    const int left = std::max(area.left(), anchor.right() + 1) + kGap;
    const int right = std::min(area.right() + 1, anchor.left()) - kGap;  // exclusive
    QRect geometry;
    switch (side) {
        case Side::Top:
        case Side::Bottom: {
            const int width = std::min(size.width(), area.width());
            const int room = side == Side::Top ? area.bottom() + 1 - top : bottom - area.top();
            const int height = std::clamp(size.height(), 1, std::max(1, room));
            const int y = side == Side::Top ? top : bottom - height;
            const int x = clampedStart(anchor.left(), width, area.left(), area.width());
            geometry = QRect(x, y, width, height);
            break;
        }
        case Side::Left:
        case Side::Right: {
            const int height = std::min(size.height(), area.height());
            const int room = side == Side::Left ? area.right() + 1 - left : right - area.left();
            const int width = std::clamp(size.width(), 1, std::max(1, room));
            const int x = side == Side::Left ? left : right - width;
            // Beside a vertical panel the panel hangs down from the item, or rises from it when
            // the item is in the lower half.
            const bool lowerHalf = anchor.center().y() > screen.center().y();
            const int wantedY = lowerHalf ? anchor.bottom() + 1 - height : anchor.top();
            const int y = clampedStart(wantedY, height, area.top(), area.height());
            geometry = QRect(x, y, width, height);
            break;
        }
    }
    return {geometry, side};
}

QRect workAreaBeside(const QRect& workArea, const QRect& screen,
                     const std::optional<QRect>& trayPanel) {
    if (!trayPanel || !trayPanel->intersects(screen)) {
        return workArea;
    }
    const QRect band = trayPanel->intersected(screen);
    QRect area = workArea;
    if (band.width() >= band.height()) {
        if (band.center().y() < screen.center().y()) {
            area.setTop(std::max(area.top(), band.bottom() + 1));
        } else {
            area.setBottom(std::min(area.bottom(), band.top() - 1));
        }
    } else if (band.center().x() < screen.center().x()) {
        area.setLeft(std::max(area.left(), band.right() + 1));
    } else {
        area.setRight(std::min(area.right(), band.left() - 1));
    }
    return area;
}

QRect cornerAnchor(const std::optional<QRect>& trayPanel, const QRect& screen,
                   const QRect& workArea) {
    Side side = Side::Top;
    if (trayPanel && trayPanel->isValid()) {
        const bool horizontal = trayPanel->width() >= trayPanel->height();
        if (horizontal) {
            side = trayPanel->center().y() > screen.center().y() ? Side::Bottom : Side::Top;
        } else {
            side = trayPanel->center().x() > screen.center().x() ? Side::Right : Side::Left;
        }
    } else {
        const std::array<std::pair<int, Side>, 4> reserved{{
            {workArea.top() - screen.top(), Side::Top},
            {screen.bottom() - workArea.bottom(), Side::Bottom},
            {workArea.left() - screen.left(), Side::Left},
            {screen.right() - workArea.right(), Side::Right},
        }};
        const auto most =
            std::max_element(reserved.cbegin(), reserved.cend(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        side = most->first > 0 ? most->second : Side::Top;
    }
    // A point just beyond the work area on the panel's side, at the tray's end.
    switch (side) {
        case Side::Top:
            return QRect(workArea.right(), workArea.top() - 1, 1, 1);
        case Side::Bottom:
            return QRect(workArea.right(), workArea.bottom() + 1, 1, 1);
        case Side::Left:
            return QRect(workArea.left() - 1, workArea.bottom(), 1, 1);
        case Side::Right:
            return QRect(workArea.right() + 1, workArea.bottom(), 1, 1);
    }
    return QRect(workArea.topRight(), QSize(1, 1));
}

}  // namespace PanelPlacement
