#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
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

// The names in the running instance's visible history, oldest first (its CSV export, whose
// first column is the name).
inline QStringList historyNames(const QDBusConnection& bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.quorvane.Quorvane"), QStringLiteral("/org/quorvane/Quorvane"),
        QStringLiteral("org.quorvane.Quorvane1"), QStringLiteral("History"));
    call << QStringLiteral("CSV");
    const QStringList lines = callAndWait(bus, call).arguments().value(0).toString().split(
        QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& line : lines.mid(1)) {
        QString name = line.section(QLatin1Char(','), 0, 0);
        names << name.mid(1, name.size() - 2);
    }
    return names;
}
