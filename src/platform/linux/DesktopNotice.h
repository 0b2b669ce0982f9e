#pragma once

#include <QDBusConnection>
#include <QString>

// Something the user has to know about Quorvane itself (it cannot see what it should), said once
// per run: in the system log and as a desktop notification, which the session's notification
// server shows. Later calls say nothing.
class DesktopNotice {
public:
    explicit DesktopNotice(QDBusConnection bus);

    // Logs `logText` and shows `summary` with `body`, both as plain text, unless this notice was
    // shown before.
    void show(const QString& logText, const QString& summary, const QString& body);

private:
    QDBusConnection m_bus;
    bool m_shown = false;
};
