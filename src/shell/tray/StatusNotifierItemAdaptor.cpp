#include "shell/tray/StatusNotifierItemAdaptor.h"

#include "common/BundleInfo.h"
#include "shell/tray/SniStatusItem.h"

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(SniStatusItem* item)
    : QDBusAbstractAdaptor(item), m_item(item) {
    connect(item, &SniStatusItem::iconThemePathChanged, this,
            &StatusNotifierItemAdaptor::NewIconThemePath);
    connect(item, &SniStatusItem::iconChanged, this, &StatusNotifierItemAdaptor::NewIcon);
    connect(item, &SniStatusItem::toolTipChanged, this, &StatusNotifierItemAdaptor::NewToolTip);
    connect(item, &SniStatusItem::labelChanged, this, &StatusNotifierItemAdaptor::XAyatanaNewLabel);
}

QString StatusNotifierItemAdaptor::id() const {
    return QString::fromLatin1(BundleInfo::kIdentifier);
}

QString StatusNotifierItemAdaptor::title() const {
    return BundleInfo::applicationName();
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const {
    return QDBusObjectPath(QString::fromLatin1(SniStatusItem::kMenuPath));
}

QString StatusNotifierItemAdaptor::iconThemePath() const {
    return m_item->iconThemePath();
}

QString StatusNotifierItemAdaptor::iconName() const {
    return m_item->iconName();
}

StatusNotifierPixmapList StatusNotifierItemAdaptor::iconPixmap() const {
    return m_item->iconPixmaps();
}

StatusNotifierToolTip StatusNotifierItemAdaptor::toolTip() const {
    return m_item->toolTip();
}

QString StatusNotifierItemAdaptor::label() const {
    return m_item->label();
}

QString StatusNotifierItemAdaptor::labelGuide() const {
    return m_item->labelGuide();
}

void StatusNotifierItemAdaptor::Activate(int x, int y) {
    m_item->activate(x, y);
}

void StatusNotifierItemAdaptor::SecondaryActivate(int x, int y) {
    // A middle click has no meaning of its own here.
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y) {
    m_item->showContextMenu(x, y);
}

void StatusNotifierItemAdaptor::Scroll(int delta, const QString& orientation) {
    Q_UNUSED(delta);
    Q_UNUSED(orientation);
}
