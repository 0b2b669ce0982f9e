#include "platform/linux/SystemdUserUnits.h"

#include "platform/linux/SystemdUnitName.h"
#include "services/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {
const QString kService = QStringLiteral("org.freedesktop.systemd1");
const QString kPath = QStringLiteral("/org/freedesktop/systemd1");
const QString kManager = QStringLiteral("org.freedesktop.systemd1.Manager");
}  // namespace

SystemdUserUnits::SystemdUserUnits(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    if (!m_bus.isConnected()) {
        return;
    }
    // QtDBus finds the receivers only once the bus types are known by name.
    qRegisterMetaType<QDBusObjectPath>();
    // Matched on the manager's name: QtDBus follows its owner, so the same signals from anyone
    // else on the bus are never taken.
    m_bus.connect(kService, kPath, kManager, QStringLiteral("UnitNew"), this,
                  SLOT(onUnitNew(QString, QDBusObjectPath)));
    m_bus.connect(kService, kPath, kManager, QStringLiteral("UnitRemoved"), this,
                  SLOT(onUnitRemoved(QString, QDBusObjectPath)));
    m_watcher =
        new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                setActive(false);
                if (!newOwner.isEmpty()) {
                    subscribe();
                }
            });
    // NameHasOwner, not a call to the manager: a bus that could activate systemd must not.
    if (m_bus.interface() != nullptr && m_bus.interface()->isServiceRegistered(kService)) {
        subscribe();
    }
}

void SystemdUserUnits::subscribe() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Subscribe"));
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<> reply = *finished;
                if (reply.isError()) {
                    logInfo(QStringLiteral("The systemd user manager refused Subscribe: %1")
                                .arg(reply.error().message()));
                    return;
                }
                setActive(true);
            });
}

void SystemdUserUnits::setActive(bool active) {
    if (m_active != active) {
        m_active = active;
        Q_EMIT activeChanged(active);
    }
}

void SystemdUserUnits::unitChanged(const QString& unit) {
    if (SystemdUnitName::parse(unit)) {
        Q_EMIT changed();
    }
}

void SystemdUserUnits::onUnitNew(const QString& unit, const QDBusObjectPath&) {
    unitChanged(unit);
}

void SystemdUserUnits::onUnitRemoved(const QString& unit, const QDBusObjectPath&) {
    unitChanged(unit);
}
