#include "KWinTestClients.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <QtTest>

namespace {
QDBusMessage runnerCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"),
                                          QStringLiteral("/WindowsRunner"),
                                          QStringLiteral("org.kde.krunner1"), method);
}

bool succeeded(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusMessage scriptingCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"),
                                          QStringLiteral("/Scripting"),
                                          QStringLiteral("org.kde.kwin.Scripting"), method);
}
}  // namespace

qint32 KWinTestClients::startWindow(const QString& appId, const QString& title) {
    return startAndWaitForWindow(QStringLiteral(QUORVANE_WAYLAND_TEST_WINDOW), {appId, title},
                                 title);
}

qint32 KWinTestClients::startWindow(const QString& program, const QString& appId,
                                    const QString& title, int lingerMs) {
    return startAndWaitForWindow(program, {appId, title, QString::number(lingerMs)}, title);
}

qint32 KWinTestClients::startXterm(const QString& wmClass, const QString& title) {
    return startAndWaitForWindow(
        QStringLiteral("xterm"),
        {QStringLiteral("-class"), wmClass, QStringLiteral("-title"), title, QStringLiteral("-e"),
         QStringLiteral("sleep"), QStringLiteral("600")},
        title);
}

qint32 KWinTestClients::startAndWaitForWindow(const QString& program, const QStringList& arguments,
                                              const QString& title) {
    const qint32 pid = m_processes.start(program, arguments);
    if (pid < 0 ||
        !QTest::qWaitFor([&title] { return windowWithTitle(title).has_value(); }, 10000)) {
        return -1;
    }
    return pid;
}

std::optional<QString> KWinTestClients::windowWithTitle(const QString& title) {
    QDBusMessage match = runnerCall(QStringLiteral("Match"));
    match << title;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(match, QDBus::Block, 5000);
    if (!succeeded(reply) || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    // a(sssida{sv}): match id ("ACTION_{uuid}"), text (the caption), icon, type, relevance, data.
    const auto matches = qvariant_cast<QDBusArgument>(reply.arguments().first());
    std::optional<QString> found;
    matches.beginArray();
    while (!matches.atEnd()) {
        QString id;
        QString text;
        QString icon;
        int type = 0;
        double relevance = 0;
        QVariantMap data;
        matches.beginStructure();
        matches >> id >> text >> icon >> type >> relevance >> data;
        matches.endStructure();
        const qsizetype separator = id.indexOf(u'_');
        if (text == title && separator > 0) {
            found = id.mid(separator + 1);
        }
    }
    matches.endArray();
    return found;
}

bool KWinTestClients::activate(const QString& title) {
    return runOnWindow(0, title);
}

bool KWinTestClients::close(const QString& title) {
    return runOnWindow(1, title);
}

bool KWinTestClients::runOnWindow(int action, const QString& title) {
    const auto window = windowWithTitle(title);
    if (!window) {
        return false;
    }
    QDBusMessage run = runnerCall(QStringLiteral("Run"));
    run << QString(QString::number(action) + u'_' + *window) << QString();
    return succeeded(QDBusConnection::sessionBus().call(run, QDBus::Block, 5000));
}

bool KWinTestClients::walkThroughWindows() {
    QDBusMessage invoke = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/kwin"),
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"));
    invoke << QStringLiteral("Walk Through Windows");
    return succeeded(QDBusConnection::sessionBus().call(invoke, QDBus::Block, 5000));
}

bool KWinTestClients::runScript(const QString& path, const QString& name) {
    QDBusMessage load = scriptingCall(QStringLiteral("loadScript"));
    load << path << name;
    const QDBusMessage loaded = QDBusConnection::sessionBus().call(load, QDBus::Block, 5000);
    if (!succeeded(loaded) || loaded.arguments().value(0).toInt() < 0) {
        return false;
    }
    // Plasma 6 keeps its scripts under /Scripting, Plasma 5 at the root.
    const int id = loaded.arguments().constFirst().toInt();
    for (const QString& object :
         {QStringLiteral("/Scripting/Script%1").arg(id), QStringLiteral("/%1").arg(id)}) {
        const QDBusMessage run = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), object, QStringLiteral("org.kde.kwin.Script"),
            QStringLiteral("run"));
        if (succeeded(QDBusConnection::sessionBus().call(run, QDBus::Block, 5000))) {
            return true;
        }
    }
    return false;
}

bool KWinTestClients::unloadScript(const QString& name) {
    QDBusMessage unload = scriptingCall(QStringLiteral("unloadScript"));
    unload << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(unload, QDBus::Block, 5000);
    return succeeded(reply) && reply.arguments().value(0).toBool();
}
