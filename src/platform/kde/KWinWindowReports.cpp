#include "platform/kde/KWinWindowReports.h"

#include "services/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
// Enough to remember every sender of a misbehaving session without growing for ever.
constexpr qsizetype kMaxRemembered = 64;

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}
}  // namespace

KWinWindowReports::KWinWindowReports(const QDBusConnection& bus, QObject* parent)
    : QDBusVirtualObject(parent),
      m_bus(bus),
      m_watcher(latin1(kKWinService), bus, QDBusServiceWatcher::WatchForOwnerChange) {
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                m_kwinConnection = newOwner;
                Q_EMIT kwinChanged();
            });
    if (!m_bus.isConnected()) {
        return;
    }
    const auto owner = m_bus.interface()->serviceOwner(latin1(kKWinService));
    if (owner.isValid()) {
        m_kwinConnection = owner.value();
    }
    m_exported =
        m_bus.registerVirtualObject(latin1(kObjectPath), this, QDBusConnection::SingleNode);
    if (!m_exported) {
        logError(QStringLiteral("Could not export %1 on the session bus: %2")
                     .arg(latin1(kObjectPath), m_bus.lastError().message()));
    }
}

KWinWindowReports::~KWinWindowReports() {
    if (m_exported) {
        m_bus.unregisterObject(latin1(kObjectPath));
    }
}

QString KWinWindowReports::introspect(const QString&) const {
    const QString window = QStringLiteral(
        "<arg name=\"id\" type=\"s\"/><arg name=\"resourceClass\" type=\"s\"/>"
        "<arg name=\"resourceName\" type=\"s\"/><arg name=\"caption\" type=\"s\"/>"
        "<arg name=\"pid\" type=\"i\"/><arg name=\"desktopFileName\" type=\"s\"/>"
        "<arg name=\"skipTaskbar\" type=\"b\"/>");
    return QStringLiteral(
               "<interface name=\"%1\"><method name=\"WindowAdded\">%2</method>"
               "<method name=\"WindowActivated\">%2</method><method name=\"ActivationCleared\"/>"
               "<method name=\"WindowRemoved\"><arg name=\"id\" type=\"s\"/></method>"
               "<method name=\"Ready\"/></interface>")
        .arg(latin1(kInterface), window);
}

bool KWinWindowReports::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    // Before anything else: whoever is not KWin learns nothing, not even which methods exist.
    if (m_kwinConnection.isEmpty() || message.service() != m_kwinConnection) {
        if (!m_refusedSenders.contains(message.service()) &&
            m_refusedSenders.size() < kMaxRemembered) {
            m_refusedSenders.insert(message.service());
            logError(QStringLiteral("Refused a call of %1 from %2, which is not KWin")
                         .arg(message.member(), message.service()));
        }
        refuse(message, QDBusError::AccessDenied, QStringLiteral("Only KWin may call this"));
        return true;
    }
    if (message.interface() != latin1(kInterface)) {
        return false;
    }
    const QString member = message.member();
    const QString signature = message.signature();
    if (member == QLatin1String("WindowAdded") || member == QLatin1String("WindowActivated")) {
        const auto window = signature == latin1(KWinWindow::kSignature)
                                ? KWinWindow::fromArguments(message.arguments())
                                : std::nullopt;
        if (!window) {
            refuseArguments(message, QStringLiteral("Not a window report"));
            return true;
        }
        if (member == QLatin1String("WindowAdded")) {
            Q_EMIT windowAdded(*window);
        } else {
            Q_EMIT windowActivated(*window);
        }
    } else if (member == QLatin1String("WindowRemoved")) {
        const QString id =
            signature == QLatin1String("s") ? message.arguments().at(0).toString() : QString();
        if (!KWinWindow::isWindowId(id)) {
            refuseArguments(message, QStringLiteral("Not a window id"));
            return true;
        }
        Q_EMIT windowRemoved(id);
    } else if (member == QLatin1String("ActivationCleared") && signature.isEmpty()) {
        Q_EMIT activationCleared();
    } else if (member == QLatin1String("Ready") && signature.isEmpty()) {
        Q_EMIT ready();
    } else {
        return false;
    }
    if (!message.isReplyRequired()) {
        return true;
    }
    m_bus.send(message.createReply());
    return true;
}

void KWinWindowReports::refuseArguments(const QDBusMessage& message, const QString& why) {
    // A script that does not fit this KWin would send every report so: one entry says it.
    if (!m_refusedMethods.contains(message.member())) {
        m_refusedMethods.insert(message.member());
        logError(QStringLiteral("Refused KWin's %1 (%2, signature \"%3\"); further refusals of it "
                                "are not logged")
                     .arg(message.member(), why, message.signature()));
    }
    refuse(message, QDBusError::InvalidArgs, why);
}

void KWinWindowReports::refuse(const QDBusMessage& message, QDBusError::ErrorType type,
                               const QString& why) {
    if (message.isReplyRequired()) {
        m_bus.send(message.createErrorReply(type, why));
    }
}
