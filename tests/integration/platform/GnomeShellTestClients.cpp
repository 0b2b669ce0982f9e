#include "GnomeShellTestClients.h"

#include "platform/gnome/ShellExtensionReports.h"
#include "scripting/ScriptingBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtTest>

namespace {
QDBusMessage extensionCall(const QString& method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(ShellExtensionReports::kService),
                                          QString::fromLatin1(ShellExtensionReports::kObjectPath),
                                          QString::fromLatin1(ShellExtensionReports::kInterface),
                                          method);
}
}  // namespace

qint32 GnomeShellTestClients::startWindow(const QString& appId, const QString& title) {
    return startAndWaitForWindow(QStringLiteral(QUORVANE_WAYLAND_TEST_WINDOW), {appId, title},
                                 title);
}

qint32 GnomeShellTestClients::startWindow(const QString& program, const QString& appId,
                                          const QString& title, int lingerMs) {
    return startAndWaitForWindow(program, {appId, title, QString::number(lingerMs)}, title);
}

qint32 GnomeShellTestClients::startXterm(const QString& wmClass, const QString& title) {
    return startAndWaitForWindow(
        QStringLiteral("xterm"),
        {QStringLiteral("-class"), wmClass, QStringLiteral("-title"), title, QStringLiteral("-e"),
         QStringLiteral("sleep"), QStringLiteral("600")},
        title);
}

qint32 GnomeShellTestClients::startAndWaitForWindow(const QString& program,
                                                    const QStringList& arguments,
                                                    const QString& title) {
    const qint32 pid = m_processes.start(program, arguments);
    if (pid < 0 ||
        !QTest::qWaitFor([&title] { return windowWithTitle(title).has_value(); }, 10000)) {
        return -1;
    }
    return pid;
}

bool GnomeShellTestClients::actAsQuorvane() {
    return QDBusConnection::sessionBus().registerService(
        QString::fromLatin1(ScriptingBus::kService));
}

std::optional<quint64> GnomeShellTestClients::windowWithTitle(const QString& title) {
    QDBusMessage call = extensionCall(QStringLiteral("FindWindow"));
    call << title;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("t") ||
        reply.arguments().at(0).toULongLong() == 0) {
        return std::nullopt;
    }
    return reply.arguments().at(0).toULongLong();
}

namespace {
bool callOnWindow(const QString& method, const QString& title) {
    const auto window = GnomeShellTestClients::windowWithTitle(title);
    if (!window) {
        return false;
    }
    QDBusMessage call = extensionCall(method);
    call << *window;
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() ==
           QDBusMessage::ReplyMessage;
}
}  // namespace

bool GnomeShellTestClients::activate(const QString& title) {
    return callOnWindow(QStringLiteral("ActivateWindow"), title);
}

bool GnomeShellTestClients::close(const QString& title) {
    return callOnWindow(QStringLiteral("CloseWindow"), title);
}
