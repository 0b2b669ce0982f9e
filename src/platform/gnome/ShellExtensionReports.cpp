#include "platform/gnome/ShellExtensionReports.h"

#include "services/Log.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
// Enough to remember every sender of a misbehaving session without growing for ever.
constexpr qsizetype kMaxRemembered = 64;
constexpr int kCallTimeoutMs = 5000;

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

// The windows of one application, read from inside its structure; false when one is no window.
// Read to the end either way: a QDBusArgument left inside an array or structure leaks the
// levels above it.
bool readWindows(const QDBusArgument& argument, const QString& desktopFileId,
                 ShellExtensionReports::Snapshot& snapshot, QSet<quint64>& seen) {
    bool valid = true;
    argument.beginArray();
    while (!argument.atEnd()) {
        quint64 id = 0;
        qint32 pid = 0;
        QString wmClass, wmClassInstance;
        bool skipTaskbar = false, normalOrDialog = true;
        argument.beginStructure();
        argument >> id >> pid >> wmClass >> wmClassInstance >> skipTaskbar >> normalOrDialog;
        argument.endStructure();
        const auto window = ShellWindow::fromFields(desktopFileId, id, pid, wmClass,
                                                    wmClassInstance, skipTaskbar, normalOrDialog);
        if (!window) {
            valid = false;
        } else if (snapshot.windows.size() < ShellExtensionReports::kMaxWindows &&
                   !seen.contains(id)) {
            seen.insert(id);
            snapshot.windows.append(*window);
        }
    }
    argument.endArray();
    return valid;
}
}  // namespace

ShellExtensionReports::ShellExtensionReports(const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      m_bus(bus),
      m_watcher(latin1(kService), bus, QDBusServiceWatcher::WatchForOwnerChange) {
    m_watcher.addWatchedService(latin1(kShellService));
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& service, const QString&, const QString& newOwner) {
                handleOwnerChanged(service, newOwner);
            });
    if (!m_bus.isConnected()) {
        return;
    }
    // Every sender's signals on the extension's path reach us, so that a foreign one is seen and
    // refused here rather than filtered by a match rule we would have to trust.
    for (const char* member : {"ApplicationsChanged", "FocusChanged"}) {
        m_bus.connect(QString(), latin1(kObjectPath), latin1(kInterface), latin1(member), this,
                      SLOT(handleSignal(QDBusMessage)));
    }
    const auto extension = m_bus.interface()->serviceOwner(latin1(kService));
    const auto shell = m_bus.interface()->serviceOwner(latin1(kShellService));
    m_extensionConnection = extension.isValid() ? extension.value() : QString();
    m_shellConnection = shell.isValid() ? shell.value() : QString();
    if (isAvailable()) {
        fetch();
    }
}

bool ShellExtensionReports::isAvailable() const {
    return !m_extensionConnection.isEmpty() && m_extensionConnection == m_shellConnection;
}

bool ShellExtensionReports::isShellOnBus() const {
    // Asked of the bus now: it drops every name of a connection that ended at once, while the
    // notices of the single names may still be on their way.
    return m_bus.isConnected() &&
           m_bus.interface()->isServiceRegistered(latin1(kShellService)).value();
}

void ShellExtensionReports::requestWindows() {
    if (isAvailable()) {
        fetch();
    }
}

void ShellExtensionReports::handleOwnerChanged(const QString& service, const QString& newOwner) {
    const bool wasAvailable = isAvailable();
    const QString before = m_extensionConnection;
    if (service == latin1(kService)) {
        m_extensionConnection = newOwner;
    } else if (service == latin1(kShellService)) {
        m_shellConnection = newOwner;
    }
    const bool available = isAvailable();
    if (available == wasAvailable && m_extensionConnection == before) {
        return;
    }
    // While the Shell's own name changes hands (a restart) the extension's is briefly not its.
    if (!m_extensionConnection.isEmpty() && !m_shellConnection.isEmpty() && !available) {
        refuseOnce(m_refusedSenders, m_extensionConnection,
                   QStringLiteral("%1 is owned by %2, which is not GNOME Shell: its reports are "
                                  "ignored")
                       .arg(latin1(kService), m_extensionConnection));
    }
    if (wasAvailable) {
        Q_EMIT availabilityChanged(false);
    }
    if (available) {
        Q_EMIT availabilityChanged(true);
        fetch();
    }
}

void ShellExtensionReports::fetch() {
    if (m_fetching) {
        m_fetchAgain = true;
        return;
    }
    m_fetching = true;
    m_fetchAgain = false;
    // Asked of the checked connection itself, not of whoever holds the name by the time the call
    // arrives.
    const QString asked = m_extensionConnection;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        asked, latin1(kObjectPath), latin1(kInterface), QStringLiteral("GetApplications"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, asked](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                m_fetching = false;
                handleReply(finished->reply(), asked);
                if (m_fetchAgain && isAvailable()) {
                    fetch();
                }
            });
}

void ShellExtensionReports::handleReply(const QDBusMessage& reply, const QString& askedConnection) {
    if (!isAvailable() || askedConnection != m_extensionConnection) {
        // From an extension that has gone since: the next one is asked afresh.
        return;
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
        refuseOnce(m_refusedKinds, QStringLiteral("error"),
                   QStringLiteral("GNOME Shell's Quorvane extension did not list its windows: %1")
                       .arg(reply.errorMessage()));
        Q_EMIT windowsRefused();
        return;
    }
    const auto snapshot = snapshotOf(reply);
    if (!snapshot) {
        refuseOnce(m_refusedKinds, QStringLiteral("reply"),
                   QStringLiteral("Refused the window list of GNOME Shell's Quorvane extension "
                                  "(signature \"%1\"): not a list of windows")
                       .arg(reply.signature()));
        Q_EMIT windowsRefused();
        return;
    }
    Q_EMIT windowsChanged(snapshot->windows, snapshot->focusWindow);
}

std::optional<ShellExtensionReports::Snapshot> ShellExtensionReports::snapshotOf(
    const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage ||
        reply.signature() != latin1(ShellWindow::kApplicationsSignature) ||
        reply.arguments().size() != 2) {
        return std::nullopt;
    }
    const auto applications = reply.arguments().at(0).value<QDBusArgument>();
    Snapshot snapshot;
    QSet<quint64> seen;
    bool valid = true;
    applications.beginArray();
    while (!applications.atEnd()) {
        QString desktopFileId;
        applications.beginStructure();
        applications >> desktopFileId;
        valid = readWindows(applications, desktopFileId, snapshot, seen) && valid;
        applications.endStructure();
    }
    applications.endArray();
    if (!valid) {
        return std::nullopt;
    }
    snapshot.focusWindow = reply.arguments().at(1).toULongLong();
    return snapshot;
}

void ShellExtensionReports::handleSignal(const QDBusMessage& message) {
    // Before anything else: only the extension in GNOME Shell speaks for the windows.
    if (!isAvailable() || message.service() != m_extensionConnection) {
        refuseOnce(m_refusedSenders, message.service(),
                   QStringLiteral("Ignored %1 from %2, which is not GNOME Shell's Quorvane "
                                  "extension")
                       .arg(message.member(), message.service()));
        return;
    }
    const QString member = message.member();
    if (member == QLatin1String("ApplicationsChanged") && message.signature().isEmpty()) {
        fetch();
    } else if (member == QLatin1String("FocusChanged") &&
               message.signature() == QLatin1String("t")) {
        Q_EMIT focusChanged(message.arguments().at(0).toULongLong());
    } else {
        refuseOnce(m_refusedKinds, member,
                   QStringLiteral("Ignored the extension's %1 (signature \"%2\"); further ones "
                                  "are not logged")
                       .arg(member, message.signature()));
    }
}

void ShellExtensionReports::refuseOnce(QSet<QString>& logged, const QString& key,
                                       const QString& message) {
    if (logged.contains(key) || logged.size() >= kMaxRemembered) {
        return;
    }
    logged.insert(key);
    logError(message);
}
