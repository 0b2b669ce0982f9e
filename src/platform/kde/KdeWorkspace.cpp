#include "platform/kde/KdeWorkspace.h"

#include "common/BundleInfo.h"
#include "services/Log.h"

#include <QDBusConnectionInterface>

#include <algorithm>

namespace {
std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

WindowFacts factsOf(const KWinWindow& window, quint64 id) {
    WindowFacts facts;
    facts.id = id;
    facts.pid = window.pid;
    // KWin's desktop file name is the Wayland app id, or what an X11 window names itself by.
    facts.desktopFile = unlessEmpty(window.desktopFileName);
    facts.instanceName = unlessEmpty(window.resourceName);
    facts.className = unlessEmpty(window.resourceClass);
    facts.skipTaskbar = window.skipTaskbar;
    return facts;
}

bool sameFacts(const WindowFacts& a, const WindowFacts& b) {
    return a.pid == b.pid && a.desktopFile == b.desktopFile && a.instanceName == b.instanceName &&
           a.className == b.className && a.skipTaskbar == b.skipTaskbar;
}
}  // namespace

KdeWorkspace::KdeWorkspace(const QDBusConnection& bus, QObject* parent)
    : LinuxWorkspace({}, parent),
      m_reports(bus),
      m_bus(bus),
      m_script(std::in_place, bus, QString::fromLatin1(KWinScript::kWatcherName)),
      m_windowsUnseen(bus) {
    connect(&m_reports, &KWinWindowReports::windowAdded, this, &KdeWorkspace::handleWindow);
    connect(&m_reports, &KWinWindowReports::windowActivated, this, &KdeWorkspace::handleActivated);
    connect(&m_reports, &KWinWindowReports::activationCleared, this,
            &KdeWorkspace::handleActivationCleared);
    connect(&m_reports, &KWinWindowReports::windowRemoved, this, &KdeWorkspace::handleRemoved);
    connect(&m_reports, &KWinWindowReports::kwinChanged, this, &KdeWorkspace::handleKWinChanged);
    connect(&m_reports, &KWinWindowReports::ready, this, &KdeWorkspace::handleReady);
    m_scriptRetry.setSingleShot(true);
    m_scriptRetry.setInterval(kScriptRetryInterval);
    connect(&m_scriptRetry, &QTimer::timeout, this, &KdeWorkspace::retryScript);
    m_firstReportDeadline.setSingleShot(true);
    m_firstReportDeadline.setInterval(kFirstReportTimeout);
    connect(&m_firstReportDeadline, &QTimer::timeout, this, &KdeWorkspace::handleNoFirstReport);
    // Until the script's first report is in, a process would be named by its program alone.
    applications().expectWindowReport();
    startScript();
    // Nobody listens yet: the processes are only taken note of; the windows follow.
    refresh();
}

KdeWorkspace::~KdeWorkspace() = default;

bool KdeWorkspace::canTrack(const QDBusConnection& bus) {
    return bus.isConnected() && bus.interface()->isServiceRegistered(
                                    QString::fromLatin1(KWinWindowReports::kKWinService));
}

std::optional<RunningApplication> KdeWorkspace::frontmostApplication() const {
    if (m_frontmostWindow == 0) {
        return std::nullopt;
    }
    return applications().applicationOfWindow(m_frontmostWindow);
}

void KdeWorkspace::startScript() {
    m_error.clear();
    m_firstReportDeadline.stop();
    m_awaitingFirstReport = false;
    if (!m_reports.isExported()) {
        m_error = QStringLiteral("Quorvane's object for KWin could not be put on the session bus");
        return;
    }
    if (m_script->start(
            KWinScript::watcherSource(m_script->busName(),
                                      QString::fromLatin1(KWinWindowReports::kObjectPath),
                                      QString::fromLatin1(KWinWindowReports::kInterface)),
            m_error)) {
        // KWin took it and says it started it, which it may say of a script it never runs.
        m_awaitingFirstReport = true;
        m_firstReportDeadline.start();
    }
}

void KdeWorkspace::handleReady() {
    // Each script sends it once; after that it is no news.
    if (!m_awaitingFirstReport) {
        return;
    }
    m_awaitingFirstReport = false;
    handleFirstReport();
}

void KdeWorkspace::handleFirstReport() {
    m_firstReportDeadline.stop();
    // The script lists every window and the active one before it says it is ready: the list is
    // whole.
    if (!applications().windowsAreReported()) {
        applications().windowsReported();
        scheduleRefresh();
    }
}

void KdeWorkspace::handleNoFirstReport() {
    const QString timeout = QString::number(kFirstReportTimeout.count());
    if (m_reloaded) {
        // Left loaded: should KWin run it after all, its reports are still taken.
        tellWindowsUnseen(QStringLiteral("KWin loaded its script under two names, %1 and %2, and "
                                         "neither sent a report within %3 ms")
                              .arg(QString::fromLatin1(KWinScript::kWatcherName),
                                   QString::fromLatin1(kReloadedWatcherName), timeout));
        return;
    }
    m_reloaded = true;
    const QString silent = m_script->name();
    const QString fresh = silent == QLatin1String(kReloadedWatcherName)
                              ? QString::fromLatin1(KWinScript::kWatcherName)
                              : QString::fromLatin1(kReloadedWatcherName);
    logError(QStringLiteral("KWin's script %1 sent no report within %2 ms of loading: loading it "
                            "again as %3")
                 .arg(silent, timeout, fresh));
    // The silent one is unloaded as it goes.
    m_script.emplace(m_bus, fresh);
    startScript();
    if (!m_script->isRunning()) {
        tellWindowsUnseen(m_error);
    }
}

void KdeWorkspace::tellWindowsUnseen(const QString& why) {
    // Said here once: the applications are listed as their programs name them, without waiting
    // any longer for windows (and saying so again).
    if (!applications().windowsAreReported()) {
        applications().windowsReported();
        scheduleRefresh();
    }
    const QString name = BundleInfo::applicationName();
    m_windowsUnseen.show(
        QStringLiteral("Quorvane cannot see KDE's windows, so it tracks no application: %1")
            .arg(why),
        tr("%1 cannot see KDE's windows").arg(name),
        tr("KWin does not run %1's window script, so %1 cannot tell which application is in "
           "front or record the applications you use. Logging out and back in may help; the "
           "system log says more.")
            .arg(name));
}

void KdeWorkspace::refresh() {
    QList<WindowFacts> windows = m_windows.values();
    std::sort(windows.begin(), windows.end(),
              [](const WindowFacts& a, const WindowFacts& b) { return a.id < b.id; });
    applications().setWindows(windows);
    applications().rescan();
    handleActivation(false);
}

void KdeWorkspace::handleWindow(const KWinWindow& window) {
    auto known = m_windows.find(window.id);
    if (known == m_windows.end()) {
        if (m_windows.size() >= kMaxWindows) {
            return;
        }
        known = m_windows.insert(window.id, factsOf(window, ++m_lastWindowNumber));
    } else {
        const WindowFacts facts = factsOf(window, known->id);
        if (sameFacts(facts, *known)) {
            return;
        }
        *known = facts;
    }
    scheduleRefresh();
}

void KdeWorkspace::handleActivated(const KWinWindow& window) {
    handleWindow(window);
    m_activeWindow = m_windows.value(window.id).id;
    handleActivation();
}

void KdeWorkspace::handleActivationCleared() {
    // Between two windows, or the focus on a panel: nothing is in front, nothing activated.
    m_activeWindow = 0;
    m_frontmostWindow = 0;
}

void KdeWorkspace::handleActivation(bool mayWait) {
    if (m_activeWindow == 0) {
        return;
    }
    const auto application = applications().applicationOfWindow(m_activeWindow);
    if (!isAnnounced(application, mayWait)) {
        return;
    }
    m_frontmostWindow = m_activeWindow;
    announceActivation(*application);
}

void KdeWorkspace::handleRemoved(const QString& id) {
    const auto removed = m_windows.find(id);
    if (removed == m_windows.end()) {
        return;
    }
    if (removed->id == m_activeWindow) {
        m_activeWindow = 0;
    }
    if (removed->id == m_frontmostWindow) {
        m_frontmostWindow = 0;
    }
    m_windows.erase(removed);
    scheduleRefresh();
}

void KdeWorkspace::handleKWinChanged() {
    // The windows and the script went with the KWin that had them.
    m_scriptRetry.stop();
    m_firstReportDeadline.stop();
    m_awaitingFirstReport = false;
    m_reloaded = false;
    m_script->forget();
    m_windows.clear();
    m_activeWindow = 0;
    m_frontmostWindow = 0;
    scheduleRefresh();
    if (m_reports.kwinConnection().isEmpty()) {
        logError(
            QStringLiteral("KWin left the session bus: windows are not tracked until it "
                           "comes back"));
        return;
    }
    m_scriptAttempts = 0;
    applications().expectWindowReport();
    retryScript();
}

void KdeWorkspace::retryScript() {
    startScript();
    if (m_script->isRunning()) {
        return;
    }
    if (++m_scriptAttempts < kScriptAttempts) {
        m_scriptRetry.start();
        return;
    }
    tellWindowsUnseen(
        QStringLiteral("KWin came back, but did not take its script: %1").arg(m_error));
}
