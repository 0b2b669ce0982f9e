#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

// The frameless popup that holds the history panel: placed under the tray item (above it when
// the item sits at the bottom of the screen), clamped to the screen's available area, closed by
// Escape, a click outside or a second click on the item. The click that closed it never reopens
// it.
class PanelWindow : public QWidget {
    Q_OBJECT

public:
    explicit PanelWindow(QWidget* parent = nullptr);

    // Takes ownership of the panel's content.
    void setContent(QWidget* content);

    // A click on the tray item: opens the panel near the item (its rectangle where known, else
    // the point), or closes it when it is open.
    void toggle(const QPoint& clickPosition, const std::optional<QRect>& itemGeometry);

    // Resizes keeping the corner nearest the tray item, then clamps to the screen.
    void setPanelSize(const QSize& size);

Q_SIGNALS:
    void shown();
    void hidden();
};
