#include "shell/tray/StatusItemMenu.h"

#include <QCoreApplication>
#include <QMenu>

namespace StatusItemMenu {

QString placeholderName() {
    return QCoreApplication::translate("StatusItemMenu", "One moment...");
}

bool isMenuClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    return button == Qt::RightButton ||
           (button == Qt::LeftButton && modifiers.testFlag(Qt::ControlModifier));
}

QMenu* makeMenu(const QString& name, const QIcon& icon) {
    auto* menu = new QMenu;
    const QString title = name.isEmpty() ? placeholderName() : name;
    menu->setAccessibleName(title);
    // Menu texts read '&' as a mnemonic marker; a name from another process is plain text.
    QString text = title;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction* item = menu->addAction(text);
    QFont bold = menu->font();
    bold.setBold(true);
    item->setFont(bold);
    if (!icon.isNull()) {
        item->setIcon(icon);
    }
    return menu;
}

QPoint position(const std::optional<QRect>& itemGeometry, const QPoint& clickPosition) {
    if (itemGeometry && itemGeometry->isValid()) {
        return QPoint(itemGeometry->left(),
                      itemGeometry->top() + itemGeometry->height() + kGapBelowItem);
    }
    return clickPosition;
}

QMenu* popUp(const QString& name, const QIcon& icon, const std::optional<QRect>& itemGeometry,
             const QPoint& clickPosition) {
    QMenu* menu = makeMenu(name, icon);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(position(itemGeometry, clickPosition));
    return menu;
}

}  // namespace StatusItemMenu
