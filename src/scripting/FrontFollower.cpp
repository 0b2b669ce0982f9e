#include "scripting/FrontFollower.h"

#include "scripting/ScriptingBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

FrontFollower::FrontFollower(const QDBusConnection& bus, OutputEscape escape, QIODevice& out,
                             QObject* parent)
    : QObject(parent),
      m_bus(bus),
      m_escape(escape),
      m_out(out),
      m_watcher(QString::fromLatin1(ScriptingBus::kService), bus,
                QDBusServiceWatcher::WatchForOwnerChange) {
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty()) {
                    printLine({});
                } else {
                    queryFrontmost();
                }
            });
}

bool FrontFollower::start() {
    // Subscribed by the well-known name, so the subscription follows the instance across
    // restarts.
    if (!m_bus.connect(QString::fromLatin1(ScriptingBus::kService),
                       QString::fromLatin1(ScriptingBus::kObjectPath),
                       QString::fromLatin1(ScriptingBus::kInterface),
                       QStringLiteral("FrontmostChanged"), this,
                       SLOT(handleFrontmostChanged(QString, QString)))) {
        return false;
    }
    queryFrontmost();
    return true;
}

void FrontFollower::handleFrontmostChanged(const QString& name, const QString&) {
    printLine(name);
}

void FrontFollower::queryFrontmost() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(ScriptingBus::kService), QString::fromLatin1(ScriptingBus::kObjectPath),
        QString::fromLatin1(ScriptingBus::kInterface), QStringLiteral("Frontmost"));
    call.setAutoStartService(false);
    // Asynchronous, so the answer is handled in its place among the change signals: a signal
    // sent before the answer arrives before it.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<QString, QString, bool> reply = *finished;
                finished->deleteLater();
                // An instance still starting may not answer yet; its first change will.
                printLine(reply.isValid() ? reply.argumentAt<0>() : QString());
            });
}

void FrontFollower::printLine(const QString& name) {
    const QString line = escapedOutputLine(name, m_escape);
    if (m_lastLine == line) {
        return;
    }
    m_lastLine = line;
    const QByteArray bytes = line.toUtf8() + '\n';
    if (m_out.write(bytes) != bytes.size()) {
        Q_EMIT outputFailed();
    }
}
