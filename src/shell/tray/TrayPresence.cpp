#include "shell/tray/TrayPresence.h"

#include "common/BundleInfo.h"
#include "services/Log.h"
#include "shell/tray/SniStatusItem.h"
#include "shell/tray/XEmbedStatusItem.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>

using namespace std::chrono_literals;

TrayPresence::TrayPresence(const QDBusConnection& bus, QObject* parent)
    : StatusItem(parent), m_bus(bus) {
    m_noTrayTimer.setSingleShot(true);
    m_noTrayTimer.setInterval(5s);
    connect(&m_noTrayTimer, &QTimer::timeout, this, &TrayPresence::checkForTray);
    m_watcherReturnTimer.setSingleShot(true);
    m_watcherReturnTimer.setInterval(3s);
    connect(&m_watcherReturnTimer, &QTimer::timeout, this, [this] {
        if (!watcherPresent()) {
            switchTo(Kind::XEmbed);
        }
    });

    if (m_bus.isConnected()) {
        m_watcherWatcher =
            new QDBusServiceWatcher(QString::fromLatin1(SniStatusItem::kWatcherService), m_bus,
                                    QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_watcherWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    if (!newOwner.isEmpty()) {
                        m_watcherReturnTimer.stop();
                        switchTo(Kind::StatusNotifier);
                    } else if (m_kind == Kind::StatusNotifier) {
                        m_watcherReturnTimer.start();
                    }
                });
    }
    switchTo(watcherPresent() ? Kind::StatusNotifier : Kind::XEmbed);
}

TrayPresence::~TrayPresence() = default;

bool TrayPresence::watcherPresent() const {
    return m_bus.isConnected() && m_bus.interface() &&
           m_bus.interface()->isServiceRegistered(
               QString::fromLatin1(SniStatusItem::kWatcherService));
}

void TrayPresence::switchTo(Kind kind) {
    if (m_current && m_kind == kind) {
        return;
    }
    const bool drewLabel = drawsLabel();
    // The old item goes first: an XEmbed icon still alive when our StatusNotifierItem registers
    // would show up as a second icon.
    m_current.reset();
    m_kind = kind;
    if (kind == Kind::StatusNotifier) {
        m_noTrayTimer.stop();
        m_current = std::make_unique<SniStatusItem>(m_bus);
    } else {
        m_current = std::make_unique<XEmbedStatusItem>();
        // A tray that is there already takes the icon; only its absence is worth a second look.
        if (!m_noTrayReported && !QSystemTrayIcon::isSystemTrayAvailable()) {
            m_noTrayTimer.start();
        }
    }
    connect(m_current.get(), &StatusItem::activated, this, &StatusItem::activated);
    connect(m_current.get(), &StatusItem::commandChosen, this, &StatusItem::commandChosen);
    m_current->setIcon(m_icon);
    m_current->setLabel(m_label, m_labelGuide);
    m_current->setToolTip(m_toolTip);
    m_current->setMenuEntry(m_menuName, m_menuIcon);
    Q_EMIT kindChanged(m_kind);
    if (drawsLabel() != drewLabel) {
        Q_EMIT drawsLabelChanged();
    }
}

void TrayPresence::checkForTray() {
    if (m_noTrayReported || m_kind != Kind::XEmbed || watcherPresent() ||
        QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    m_noTrayReported = true;
    const QString name = BundleInfo::applicationName();
    logInfo(QStringLiteral("No system tray found; %1 keeps running without a tray icon").arg(name));
    if (!m_bus.isConnected()) {
        Q_EMIT noTrayReported();
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The summary is plain text; the body may be read as markup.
    const QString summary =
        QCoreApplication::translate("TrayPresence", "%1 has no tray to show in").arg(name);
    const QString body = QCoreApplication::translate(
                             "TrayPresence",
                             "%1 keeps running. Enable a StatusNotifierItem (AppIndicator) host or "
                             "a system tray applet in your panel to see its icon; starting %1 "
                             "again opens its panel.")
                             .arg(name)
                             .toHtmlEscaped();
    notify << name << uint(0) << QString::fromLatin1(BundleInfo::kIdentifier) << summary << body
           << QStringList() << QVariantMap() << int(-1);
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                if (finished->isError()) {
                    logInfo(QStringLiteral("No notification server answered: %1")
                                .arg(finished->error().message()));
                }
                finished->deleteLater();
                Q_EMIT noTrayReported();
            });
}

void TrayPresence::setIcon(const QIcon& icon) {
    m_icon = icon;
    m_current->setIcon(icon);
}

void TrayPresence::setLabel(const QString& label, const QString& guide) {
    m_label = label;
    m_labelGuide = guide;
    m_current->setLabel(label, guide);
}

void TrayPresence::setToolTip(const QString& toolTip) {
    m_toolTip = toolTip;
    m_current->setToolTip(toolTip);
}

void TrayPresence::setMenuEntry(const QString& name, const QIcon& icon) {
    m_menuName = name;
    m_menuIcon = icon;
    m_current->setMenuEntry(name, icon);
}

std::optional<QRect> TrayPresence::geometry() const {
    return m_current->geometry();
}
