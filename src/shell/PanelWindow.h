#pragma once

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class QVBoxLayout;

// The frameless popup that holds the history panel: placed against the desktop panel that holds
// the tray, beside the tray item (PanelPlacement), closed by Escape, a click outside or a second
// click on the item. The click that closed it never reopens it.
class PanelWindow : public QWidget {
    Q_OBJECT

public:
    explicit PanelWindow(QWidget* parent = nullptr);
    ~PanelWindow() override;

    // Takes ownership of the panel's content.
    void setContent(QWidget* content);
    // Makes the content when it is first needed, for the panel's first opening: a session that
    // never opens the panel never builds its widgets nor loads what they draw with.
    void setContentFactory(std::function<QWidget*()> makeContent) {
        m_makeContent = std::move(makeContent);
    }
    // The content, made now if there is a factory and it was not made yet.
    QWidget* content();
    bool hasContent() const { return m_content != nullptr; }

    // A click on the tray item: opens the panel near the item (its rectangle where known, else
    // the point), or closes it when it is open.
    void toggle(const QPoint& clickPosition, const std::optional<QRect>& itemGeometry);

    // Opens the panel by `anchor`: the tray item's rectangle, or a small one where it was last
    // clicked or where the tray's panel is.
    void showAt(const QRect& anchor);

    // Where the desktop panel that holds the tray is, asked at each placement; none: the
    // desktop's work area alone tells.
    void setTrayPanel(std::function<std::optional<QRect>()> trayPanel) {
        m_trayPanel = std::move(trayPanel);
    }

    // Puts the window where the compositor, not the window, decides where it goes: the panel's
    // size is then fixed, so a tiling compositor floats it, and the placer moves it there.
    using Placer = std::function<void(const QWidget& window, const QRect& geometry)>;
    void setPlacer(Placer placer) { m_placer = std::move(placer); }

    // Resizes keeping the edge against the tray's panel in place.
    void setPanelSize(const QSize& size);

    // Where "now" comes from when telling a fresh click from the one that closed the panel.
    // The clock must outlive the window; null restores the system clock.
    void setClock(const Clock* clock);

Q_SIGNALS:
    void shown();
    void hidden();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRect placed(const QSize& size) const;
    void moveTo(const QRect& geometry);
    QSize wantedSize() const;
    void closeOnPurpose();

    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    std::function<QWidget*()> m_makeContent;
    const Clock* m_clock;
    std::optional<QSize> m_panelSize;
    QRect m_anchor;
    std::function<std::optional<QRect>()> m_trayPanel;
    Placer m_placer;
    bool m_closingOnPurpose = false;
    std::optional<QDateTime> m_closedByOutsideClickAt;
};
