#include "SingleInstance.h"

#include "common/BundleInfo.h"
#include "common/RuntimeFolder.h"
#include "scripting/ScriptingAdaptor.h"
#include "scripting/ScriptingBus.h"
#include "services/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>

namespace {
void tellUser(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}
}  // namespace

SingleInstance::SingleInstance(const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      m_bus(bus),
      m_busObject(new QObject(this)),
      m_adaptor(new ScriptingAdaptor(m_busObject, bus, [this] { Q_EMIT showPanelRequested(); })) {}

SingleInstance::~SingleInstance() {
    if (m_ownsName) {
        m_bus.unregisterService(QString::fromLatin1(ScriptingBus::kService));
    }
    if (m_exported) {
        m_bus.unregisterObject(QString::fromLatin1(ScriptingBus::kObjectPath));
    }
}

SingleInstance::Outcome SingleInstance::claim() {
    return m_bus.isConnected() ? claimOnBus() : claimLock();
}

SingleInstance::Outcome SingleInstance::claimOnBus() {
    const QString service = QString::fromLatin1(ScriptingBus::kService);
    // The object is in place before the name is taken, so a caller that sees the name can call.
    m_exported = m_bus.registerObject(QString::fromLatin1(ScriptingBus::kObjectPath), m_busObject,
                                      QDBusConnection::ExportAdaptors);
    if (!m_exported) {
        logError(
            QStringLiteral("Could not export %1: %2")
                .arg(QString::fromLatin1(ScriptingBus::kObjectPath), m_bus.lastError().message()));
        return Outcome::Failed;
    }
    // Twice: the instance holding the name may quit between our attempt and our call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto owned =
            m_bus.interface()->registerService(service, QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
        if (owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_ownsName = true;
            return Outcome::Primary;
        }
        const QDBusMessage call = QDBusMessage::createMethodCall(
            service, QString::fromLatin1(ScriptingBus::kObjectPath),
            QString::fromLatin1(ScriptingBus::kInterface), QStringLiteral("ShowPanel"));
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, 10000);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            logInfo(
                QStringLiteral("Already running; asked the running instance to open its panel"));
            return Outcome::HandedOver;
        }
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
            reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            tellUser(QStringLiteral("%1 is already running but did not answer: %2")
                         .arg(BundleInfo::applicationName(), reply.errorMessage()));
            logError(QStringLiteral("The running instance did not answer ShowPanel: %1")
                         .arg(reply.errorMessage()));
            break;
        }
    }
    m_bus.unregisterObject(QString::fromLatin1(ScriptingBus::kObjectPath));
    m_exported = false;
    return Outcome::Failed;
}

QString SingleInstance::lockFilePath() {
    const QString runtime = RuntimeFolder::trustedRuntimeDirectory();
    if (!runtime.isEmpty()) {
        return runtime + QStringLiteral("/quorvane.lock");
    }
    // Never a shared folder such as /tmp: another user could hold the lock there.
    const QString configRoot =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configRoot.isEmpty()) {
        return QString();
    }
    const QString folder = configRoot + QStringLiteral("/quorvane");
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        logError(QStringLiteral("Could not prepare %1 for the instance lock").arg(folder));
        return QString();
    }
    return folder + QStringLiteral("/instance.lock");
}

SingleInstance::Outcome SingleInstance::claimLock() {
    const QString path = lockFilePath();
    if (path.isEmpty()) {
        tellUser(QStringLiteral("%1 could not find a place for its instance lock")
                     .arg(BundleInfo::applicationName()));
        return Outcome::Failed;
    }
    m_lock = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        return Outcome::Primary;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        m_lock->getLockInfo(&pid, &host, &application);
        tellUser(QStringLiteral("%1 is already running (process %2).")
                     .arg(BundleInfo::applicationName())
                     .arg(pid));
        m_lock.reset();
        return Outcome::AlreadyRunning;
    }
    tellUser(QStringLiteral("%1 could not take its instance lock %2")
                 .arg(BundleInfo::applicationName(), path));
    logError(QStringLiteral("Could not take the instance lock %1 (error %2)")
                 .arg(path)
                 .arg(int(m_lock->error())));
    m_lock.reset();
    return Outcome::Failed;
}
