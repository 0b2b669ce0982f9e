#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QVariantList>

// A desktop notification server on a connection of its own (to the session bus, or to the bus
// at `busAddress`): records each Notify as (application name, icon, summary, body).
class NotificationServer : public QObject {
    Q_OBJECT

public:
    NotificationServer();
    explicit NotificationServer(const QString& busAddress);
    ~NotificationServer() override;
    bool start();

    QList<QVariantList> received;

private:
    QDBusConnection m_bus;
};

class NotificationServerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit NotificationServerAdaptor(NotificationServer* server)
        : QDBusAbstractAdaptor(server), m_server(server) {}

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        Q_UNUSED(replacesId);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        m_server->received << QVariantList{appName, appIcon, summary, body};
        return uint(m_server->received.size());
    }

private:
    NotificationServer* m_server;
};

inline NotificationServer::NotificationServer()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("notifications"))) {
    new NotificationServerAdaptor(this);
}

inline NotificationServer::NotificationServer(const QString& busAddress)
    : m_bus(QDBusConnection::connectToBus(busAddress,
                                          QStringLiteral("notifications-") + busAddress)) {
    new NotificationServerAdaptor(this);
}

inline NotificationServer::~NotificationServer() {
    m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

inline bool NotificationServer::start() {
    return m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                QDBusConnection::ExportAdaptors) &&
           m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}
