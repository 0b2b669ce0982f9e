#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>

// Calls over the bus and waits for the reply while the event loop runs, so a service of this
// same process (on another connection) can answer. An invalid message when none came.
inline QDBusMessage callAndWait(const QDBusConnection& bus, const QDBusMessage& call) {
    QDBusPendingCall pending = bus.asyncCall(call, 5000);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000)) {
        return QDBusMessage();
    }
    return pending.reply();
}
