#include "platform/linux/SystemdServiceHandover.h"

#include "services/Log.h"

#include <QDBusMessage>

namespace SystemdServiceHandover {
bool startedFromAutostart(const QString& cgroup) {
    const QStringView unit = QStringView(cgroup).mid(cgroup.lastIndexOf(u'/') + 1);
    return unit.startsWith(u"app-") && unit.endsWith(u"@autostart.service");
}

bool startUnit(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.systemd1"), QStringLiteral("/org/freedesktop/systemd1"),
        QStringLiteral("org.freedesktop.systemd1.Manager"), QStringLiteral("StartUnit"));
    call << QString::fromLatin1(kUnit) << QStringLiteral("replace");
    // Before anything else of the start-up: nothing waits on the event loop yet. A manager that
    // is not there never gets started for this (no auto-start).
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        logInfo(QStringLiteral("Not started through %1: %2")
                    .arg(QString::fromLatin1(kUnit), reply.errorMessage()));
        return false;
    }
    logInfo(QStringLiteral("Started at login through %1").arg(QString::fromLatin1(kUnit)));
    return true;
}
}  // namespace SystemdServiceHandover
