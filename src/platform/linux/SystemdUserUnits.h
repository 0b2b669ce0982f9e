#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

// Follows the systemd user manager on the session bus, where one runs: after Subscribe(), each
// application unit it starts or removes (an app-… or snap.… scope or service) becomes changed().
// Without a manager it stays inert, and it subscribes once one appears. Nothing here activates
// a manager that is not running.
class SystemdUserUnits : public QObject {
    Q_OBJECT

public:
    explicit SystemdUserUnits(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);

    // Subscribed to a running manager.
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void changed();
    void activeChanged(bool active);

private Q_SLOTS:
    // Bus signal receivers: QtDBus connects bus signals by slot signature only.
    void onUnitNew(const QString& unit, const QDBusObjectPath& path);
    void onUnitRemoved(const QString& unit, const QDBusObjectPath& path);

private:
    void subscribe();
    void setActive(bool active);
    void unitChanged(const QString& unit);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_active = false;
};
