#include "PanelWindow.h"

#include "common/BundleInfo.h"
#include "common/Clock.h"
#include "shell/PanelPlacement.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace {
// The press that closed the panel by landing on the tray item reaches the item right after; a
// click this soon after such a close is that same click.
constexpr qint64 kReopenGuardMs = 300;

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}
}  // namespace

PanelWindow::PanelWindow(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      m_layout(new QVBoxLayout(this)),
      m_clock(&systemClock()) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The window's size is chosen here: the panel size, clamped to the screen. A minimum taken
    // from the content would keep the window from shrinking with it (the layout catches up only
    // after the resize) and would push a big panel past the bottom of a small screen.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    setWindowTitle(BundleInfo::applicationName());
    setAccessibleName(BundleInfo::applicationName());
}

PanelWindow::~PanelWindow() = default;

void PanelWindow::setClock(const Clock* clock) {
    m_clock = clock ? clock : &systemClock();
}

void PanelWindow::setContent(QWidget* content) {
    if (m_content == content) {
        return;
    }
    delete m_content;
    m_content = content;
    if (m_content) {
        m_layout->addWidget(m_content);
    }
}

QWidget* PanelWindow::content() {
    if (!m_content && m_makeContent) {
        setContent(std::exchange(m_makeContent, nullptr)());
    }
    return m_content;
}

QSize PanelWindow::wantedSize() const {
    if (m_panelSize) {
        return *m_panelSize;
    }
    return sizeHint().expandedTo(QSize(1, 1));
}

void PanelWindow::toggle(const QPoint& clickPosition, const std::optional<QRect>& itemGeometry) {
    if (isVisible()) {
        closeOnPurpose();
        return;
    }
    if (m_closedByOutsideClickAt &&
        m_closedByOutsideClickAt->msecsTo(m_clock->now()) < kReopenGuardMs) {
        m_closedByOutsideClickAt.reset();
        return;
    }
    showAt(itemGeometry && itemGeometry->isValid() ? *itemGeometry
                                                   : QRect(clickPosition, QSize(1, 1)));
}

void PanelWindow::showAt(const QRect& anchor) {
    content();
    m_anchor = anchor;
    moveTo(placed(wantedSize()));
    show();
    raise();
    activateWindow();
}

void PanelWindow::setPanelSize(const QSize& size) {
    m_panelSize = size;
    if (isVisible()) {
        // Placed afresh, the edge against the tray's panel stays where it is.
        moveTo(placed(size));
    }
}

void PanelWindow::moveTo(const QRect& geometry) {
    setGeometry(geometry);
    if (m_placer) {
        setFixedSize(geometry.size());
        m_placer(*this, geometry);
    }
}

QRect PanelWindow::placed(const QSize& size) const {
    QScreen* screen = QGuiApplication::screenAt(m_anchor.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect workArea =
        PanelPlacement::workAreaBeside(screen->availableGeometry(), screen->geometry(),
                                       m_trayPanel ? m_trayPanel() : std::nullopt);
    return PanelPlacement::place(m_anchor, screen->geometry(), workArea, size).geometry;
}

void PanelWindow::closeOnPurpose() {
    m_closingOnPurpose = true;
    hide();
    m_closingOnPurpose = false;
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeOnPurpose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_closedByOutsideClickAt.reset();
    Q_EMIT shown();
}

void PanelWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A popup hidden without our asking was closed by a click elsewhere.
    if (!m_closingOnPurpose) {
        m_closedByOutsideClickAt = m_clock->now();
    }
    Q_EMIT hidden();
}
