#include "platform/kde/KWinScript.h"

#include "services/Log.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QRegularExpression>

// Resources compiled into a static library are only linked in when something refers to them.
static void initKWinResources() {
    Q_INIT_RESOURCE(kwin);
}

namespace {
constexpr int kCallTimeoutMs = 5000;

QString kwinService() {
    return QStringLiteral("org.kde.KWin");
}

QDBusMessage scriptingCall(const QString& method) {
    return QDBusMessage::createMethodCall(kwinService(), QStringLiteral("/Scripting"),
                                          QStringLiteral("org.kde.kwin.Scripting"), method);
}

}  // namespace

KWinScript::KWinScript(const QDBusConnection& bus, const QString& name)
    : m_bus(bus), m_name(name) {}

KWinScript::~KWinScript() {
    stop();
}

QString KWinScript::watcherSource(const QString& service, const QString& objectPath,
                                  const QString& interface) {
    static const QRegularExpression uniqueName(QStringLiteral("^:[0-9]+\\.[0-9]+$"));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_./]+$"));
    if (!uniqueName.match(service).hasMatch() || !plainName.match(objectPath).hasMatch() ||
        !plainName.match(interface).hasMatch()) {
        return {};
    }
    static const bool initialised = [] {
        initKWinResources();
        return true;
    }();
    Q_UNUSED(initialised);
    QFile file(QStringLiteral(":/kwin/quorvane-windows.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll())
        .replace(QLatin1String("@SERVICE@"), service)
        .replace(QLatin1String("@PATH@"), objectPath)
        .replace(QLatin1String("@INTERFACE@"), interface);
}

bool KWinScript::start(const QString& text, QString& error) {
    stop();
    if (text.isEmpty()) {
        error = QStringLiteral("the KWin script could not be made");
        return false;
    }
    QString reason;
    std::unique_ptr<RuntimeFolder> folder =
        RuntimeFolder::make(QStringLiteral("quorvane-kwin-"), &reason);
    const QString fileName = m_name + QStringLiteral(".js");
    if (!folder || !folder->writeFile(fileName, text.toUtf8(), &reason)) {
        error = QStringLiteral("the KWin script could not be written: %1").arg(reason);
        return false;
    }
    const QString path = folder->filePath(fileName);

    // A script of a run that ended without unloading it would refuse ours its name.
    unload();
    QDBusMessage load = scriptingCall(QStringLiteral("loadScript"));
    load << path << m_name;
    const QDBusReply<int> id = m_bus.call(load, QDBus::Block, kCallTimeoutMs);
    if (!id.isValid() || id.value() < 0) {
        error = id.isValid()
                    ? QStringLiteral("KWin did not load the script")
                    : QStringLiteral("KWin did not load the script: %1").arg(id.error().message());
        return false;
    }
    // KWin numbers a new script with the count of its scripts, so after another one was unloaded
    // that id can be a script still loaded: `run` then starts that one, and ours has no object
    // of its own. Scripting.start starts every loaded script not yet running, ours among them.
    QString runError;
    const bool ranById = run(id.value(), runError);
    QString startError;
    if (!startAll(startError) && !ranById) {
        error = QStringLiteral("KWin did not run the script: %1; %2").arg(runError, startError);
        unload();
        return false;
    }
    m_folder = std::move(folder);
    m_running = true;
    return true;
}

bool KWinScript::run(int id, QString& error) const {
    // Plasma 6 keeps the script objects under /Scripting, Plasma 5 at the root.
    QString lastError;
    for (const QString& path :
         {QStringLiteral("/Scripting/Script%1").arg(id), QStringLiteral("/%1").arg(id)}) {
        const QDBusMessage reply = m_bus.call(
            QDBusMessage::createMethodCall(
                kwinService(), path, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")),
            QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            return true;
        }
        lastError = reply.errorMessage();
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownObject")) {
            break;
        }
    }
    error = lastError;
    return false;
}

bool KWinScript::startAll(QString& error) const {
    const QDBusMessage reply =
        m_bus.call(scriptingCall(QStringLiteral("start")), QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return true;
    }
    error = reply.errorMessage();
    return false;
}

void KWinScript::forget() {
    m_running = false;
    m_folder.reset();
}

void KWinScript::stop() {
    if (!m_running) {
        return;
    }
    m_running = false;
    if (!unload()) {
        logError(QStringLiteral("KWin did not unload Quorvane's script"));
    }
    m_folder.reset();
}

bool KWinScript::unload() const {
    QDBusMessage call = scriptingCall(QStringLiteral("unloadScript"));
    call << m_name;
    const QDBusReply<bool> unloaded = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    return unloaded.isValid() && unloaded.value();
}
