#include "shell/tray/XEmbedStatusItem.h"

#include "shell/tray/StatusItemMenu.h"

#include <QCursor>
#include <QGuiApplication>

XEmbedStatusItem::XEmbedStatusItem(QObject* parent)
    : StatusItem(parent), m_tray(this), m_menuName(StatusItemMenu::placeholderName()) {
    // No context menu is handed to QSystemTrayIcon: it would open at the cursor, and ours goes
    // under the item.
    connect(&m_tray, &QSystemTrayIcon::activated, this, &XEmbedStatusItem::handleActivation);
}

void XEmbedStatusItem::setIcon(const QIcon& icon) {
    m_tray.setIcon(icon);
    // An icon without an image would be an empty square in the tray.
    m_tray.setVisible(!icon.isNull());
}

void XEmbedStatusItem::setToolTip(const QString& toolTip) {
    // The tray shows tool tips as rich text when they look like markup; names are plain text.
    m_tray.setToolTip(toolTip.toHtmlEscaped());
}

void XEmbedStatusItem::setMenuEntry(const QString& name, const QIcon& icon) {
    m_menuName = name.isEmpty() ? StatusItemMenu::placeholderName() : name;
    m_menuIcon = icon;
}

std::optional<QRect> XEmbedStatusItem::geometry() const {
    const QRect rect = m_tray.geometry();
    if (!rect.isValid()) {
        return std::nullopt;
    }
    return rect;
}

void XEmbedStatusItem::handleActivation(QSystemTrayIcon::ActivationReason reason) {
    // The second press of two quick clicks arrives as a double click: it is a click all the same.
    const bool leftClick =
        reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
    const Qt::MouseButton button = reason == QSystemTrayIcon::Context ? Qt::RightButton
                                   : leftClick                        ? Qt::LeftButton
                                                                      : Qt::NoButton;
    if (button == Qt::NoButton) {
        return;
    }
    if (StatusItemMenu::isMenuClick(button, QGuiApplication::keyboardModifiers())) {
        StatusItemMenu::popUp(m_menuName, m_menuIcon, geometry(), QCursor::pos());
        return;
    }
    Q_EMIT activated(QCursor::pos());
}
