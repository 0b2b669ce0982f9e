#pragma once

#include "scripting/ScriptingBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariantList>

// The running instance as the crash tests look at it, through its scripting interface on the
// session bus: what is in front, and the history as `quorvane history --format json` prints it.
namespace InstanceOnBus {
// The bus the instance is on: the test's session bus unless useBus() said otherwise.
inline QDBusConnection& bus() {
    static QDBusConnection connection = QDBusConnection::sessionBus();
    return connection;
}
inline void useBus(const QDBusConnection& connection) {
    bus() = connection;
}

inline QDBusMessage call(const QString& method, const QVariantList& arguments = {},
                         const QString& interface = QString::fromLatin1(ScriptingBus::kInterface)) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ScriptingBus::kService), QString::fromLatin1(ScriptingBus::kObjectPath),
        interface, method);
    message.setArguments(arguments);
    return bus().call(message);
}

inline bool answers() {
    return call(QStringLiteral("Frontmost")).type() == QDBusMessage::ReplyMessage;
}

inline QString frontmost() {
    const QDBusMessage reply = call(QStringLiteral("Frontmost"));
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                      : QString();
}

// The visible history as JSON with the process-type filter at `type`: "All" for order, names and
// times, "Stopped" for which records are stopped.
inline QString history(const QString& type) {
    call(QStringLiteral("Set"),
         {QString::fromLatin1(ScriptingBus::kInterface), QStringLiteral("ProcessType"),
          QVariant::fromValue(QDBusVariant(type))},
         QStringLiteral("org.freedesktop.DBus.Properties"));
    const QDBusMessage reply = call(QStringLiteral("History"), {QStringLiteral("JSON")});
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                      : QString();
}

struct Snapshot {
    QString all;
    QString stopped;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline Snapshot snapshot() {
    Snapshot result{history(QStringLiteral("All")), history(QStringLiteral("Stopped"))};
    history(QStringLiteral("All"));
    return result;
}

inline QString journalPath(const QString& runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR")) {
    return runtimeFolder + QStringLiteral("/quorvane/history.db");
}
}  // namespace InstanceOnBus
