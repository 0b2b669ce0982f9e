#pragma once

#include <QDBusConnection>
#include <QString>

// Desktop notifications through org.freedesktop.Notifications on the session bus. Fire and
// forget: without a notification server nothing is shown and nothing waits.
class DesktopNotifier {
public:
    DesktopNotifier(QString applicationName, QString desktopEntry,
                    QDBusConnection bus = QDBusConnection::sessionBus());

    void notify(const QString& summary, const QString& body) const;

private:
    QString m_applicationName;
    QString m_desktopEntry;
    QDBusConnection m_bus;
};
