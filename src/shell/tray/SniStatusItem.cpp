#include "shell/tray/SniStatusItem.h"

#include "common/BundleInfo.h"
#include "services/Log.h"
#include "shell/tray/DBusMenuExporter.h"
#include "shell/tray/StatusItemMenu.h"
#include "shell/tray/StatusNotifierItemAdaptor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QScreen>

namespace {
// Hosts send root-window coordinates in device pixels; widgets are placed in logical ones.
QPoint logicalPoint(int x, int y) {
    if (x == 0 && y == 0) {
        return QCursor::pos();
    }
    const QPoint native(x, y);
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QRect nativeRect(logical.topLeft(), logical.size() * ratio);
        if (nativeRect.contains(native)) {
            return logical.topLeft() + (native - logical.topLeft()) / ratio;
        }
    }
    return native;
}

qreal largestDevicePixelRatio() {
    qreal ratio = 1.0;
    for (QScreen* screen : QGuiApplication::screens()) {
        ratio = std::max(ratio, screen->devicePixelRatio());
    }
    return ratio;
}
}  // namespace

SniStatusItem::SniStatusItem(const QDBusConnection& bus, QObject* parent)
    : StatusItem(parent),
      m_bus(bus),
      m_serviceName(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                        .arg(QCoreApplication::applicationPid())),
      m_watcherWatcher(new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), m_bus,
                                               QDBusServiceWatcher::WatchForOwnerChange, this)),
      m_menu(new DBusMenuExporter(m_bus, QString::fromLatin1(kMenuPath), this)),
      m_menuName(StatusItemMenu::placeholderName()) {
    connect(m_menu, &DBusMenuExporter::commandChosen, this, &StatusItem::commandChosen);
    StatusNotifierTypes::registerTypes();
    new StatusNotifierItemAdaptor(this);
    m_exported =
        m_bus.registerObject(QString::fromLatin1(kItemPath), this, QDBusConnection::ExportAdaptors);
    m_ownsName = m_bus.registerService(m_serviceName);
    if (!m_exported || !m_ownsName) {
        logError(QStringLiteral("Could not publish the tray item %1 on the session bus: %2")
                     .arg(m_serviceName, m_bus.lastError().message()));
    }
    connect(m_watcherWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (!newOwner.isEmpty()) {
                    registerWithWatcher();
                }
            });
    if (m_bus.interface() &&
        m_bus.interface()->isServiceRegistered(QString::fromLatin1(kWatcherService))) {
        registerWithWatcher();
    }
}

SniStatusItem::~SniStatusItem() {
    // Dropping the name is what tells the watcher the item is gone.
    if (m_ownsName) {
        m_bus.unregisterService(m_serviceName);
    }
    if (m_exported) {
        m_bus.unregisterObject(QString::fromLatin1(kItemPath));
    }
}

void SniStatusItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kWatcherService), QStringLiteral("/StatusNotifierWatcher"),
        QString::fromLatin1(kWatcherService), QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [serviceName = m_serviceName](QDBusPendingCallWatcher* finished) {
                if (finished->isError()) {
                    logError(QStringLiteral("The tray did not accept %1: %2")
                                 .arg(serviceName, finished->error().message()));
                }
                finished->deleteLater();
            });
}

void SniStatusItem::setIcon(const QIcon& icon) {
    const qreal ratio = largestDevicePixelRatio();
    StatusNotifierPixmapList pixmaps = StatusNotifierTypes::pixmaps(icon, ratio);
    // Switching between two windows of one application redraws the same icon: hosts would
    // fetch and repaint it for nothing.
    if (pixmaps == m_pixmaps && !m_pixmaps.isEmpty()) {
        return;
    }
    m_pixmaps = std::move(pixmaps);
    const QString folderBefore = m_iconFiles.folder();
    m_iconFiles.publish(icon, qRound(kIconFileSide * ratio));
    // The folder first: a host looking the new name up must already search there.
    if (m_iconFiles.folder() != folderBefore) {
        Q_EMIT iconThemePathChanged(m_iconFiles.folder());
    }
    Q_EMIT iconChanged();
}

void SniStatusItem::setLabel(const QString& label, const QString& guide) {
    if (label == m_label && guide == m_labelGuide) {
        return;
    }
    m_label = label;
    m_labelGuide = guide;
    Q_EMIT labelChanged(m_label, m_labelGuide);
}

void SniStatusItem::setToolTip(const QString& toolTip) {
    if (toolTip == m_toolTip) {
        return;
    }
    m_toolTip = toolTip;
    Q_EMIT toolTipChanged();
}

void SniStatusItem::setMenuEntry(const QString& name, const QIcon& icon) {
    m_menuName = name.isEmpty() ? StatusItemMenu::placeholderName() : name;
    m_menuIcon = icon;
    m_menu->setEntry(m_menuName, m_menuIcon);
}

StatusNotifierToolTip SniStatusItem::toolTip() const {
    // The title is plain text for every host; the body would be markup, so nothing goes there.
    const QString title = m_toolTip.isEmpty() ? BundleInfo::applicationName() : m_toolTip;
    return StatusNotifierToolTip{QString(), {}, title, QString()};
}

void SniStatusItem::activate(int x, int y) {
    // Hosts report a Ctrl+click as a plain activation; the key is still down when it arrives.
    if (StatusItemMenu::isMenuClick(Qt::LeftButton, QGuiApplication::queryKeyboardModifiers())) {
        showContextMenu(x, y);
        return;
    }
    Q_EMIT activated(logicalPoint(x, y));
}

void SniStatusItem::showContextMenu(int x, int y) {
    StatusItemMenu::popUp(m_menuName, m_menuIcon, std::nullopt, logicalPoint(x, y));
}
