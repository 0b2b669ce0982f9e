#include "PanelWindow.h"

#include "common/BundleInfo.h"
#include "common/Clock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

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
    m_anchor =
        itemGeometry && itemGeometry->isValid() ? *itemGeometry : QRect(clickPosition, QSize(1, 1));
    const QRect screenArea = screenFor(m_anchor)->geometry();
    // An item in the lower half of its screen sits in a bottom panel: open upwards.
    m_above = m_anchor.center().y() > screenArea.center().y();
    const QSize size = wantedSize();
    const int top = m_above ? m_anchor.top() - size.height() : m_anchor.top() + m_anchor.height();
    setGeometry(clamped(QRect(QPoint(m_anchor.left(), top), size)));
    show();
    raise();
    activateWindow();
}

void PanelWindow::setPanelSize(const QSize& size) {
    m_panelSize = size;
    if (!isVisible()) {
        return;
    }
    // The corner at the item stays put: the top-left one below the item, the bottom-left one
    // above it.
    const QRect current = geometry();
    const int top = m_above ? current.top() + current.height() - size.height() : current.top();
    setGeometry(clamped(QRect(QPoint(current.left(), top), size)));
}

QScreen* PanelWindow::screenFor(const QRect& anchor) const {
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

QRect PanelWindow::clamped(const QRect& wanted) const {
    const QRect area = screenFor(m_anchor)->availableGeometry();
    const QSize size = wanted.size().boundedTo(area.size());
    const int left =
        std::clamp(wanted.left(), area.left(), area.left() + area.width() - size.width());
    const int top =
        std::clamp(wanted.top(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(left, top), size);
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
