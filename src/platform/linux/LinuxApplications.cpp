#include "platform/linux/LinuxApplications.h"

#include "common/AppIcon.h"
#include "common/BundleInfo.h"
#include "platform/linux/IdentityHandover.h"
#include "services/Log.h"

#include <QDesktopServices>
#include <QPixmap>

#include <algorithm>

namespace {
// Two lists are the same for observers when every record answers the same; icons are compared
// only by presence, since each scan builds new icon objects.
bool sameApplications(const QList<RunningApplication>& a, const QList<RunningApplication>& b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const RunningApplication& x, const RunningApplication& y) {
                          return x.processIdentifier == y.processIdentifier &&
                                 x.bundleIdentifier == y.bundleIdentifier &&
                                 x.localizedName == y.localizedName && x.bundleURL == y.bundleURL &&
                                 x.executableURL == y.executableURL &&
                                 x.launchDate == y.launchDate &&
                                 x.activationPolicy == y.activationPolicy &&
                                 x.icon.has_value() == y.icon.has_value();
                      });
}
}  // namespace

LinuxApplications::LinuxApplications(WindowIconReader readWindowIcon, QObject* parent)
    : QObject(parent),
      m_readWindowIcon(std::move(readWindowIcon)),
      m_matcher(m_proc, m_entries),
      m_session(m_proc),
      m_processes(m_proc, m_matcher, &m_session),
      m_exitWatcher(m_proc),
      m_launcher(m_entries),
      m_identities([this](qint32 pid, const std::optional<QDateTime>& launchDate) {
          return launchDate && m_proc.startTime(pid) == launchDate;
      }),
      m_rescanSoon(kMinRescanGap, [this] { rescan(); }) {
    m_settleTimer.setSingleShot(true);
    connect(&m_settleTimer, &QTimer::timeout, this, [this] { rescan(); });
    m_windowReportTimer.setSingleShot(true);
    m_windowReportTimer.setInterval(kWindowReportTimeout);
    connect(&m_windowReportTimer, &QTimer::timeout, this, [this] {
        logError(QStringLiteral("The windows were not reported within %1 ms: the applications "
                                "are listed without them")
                     .arg(kWindowReportTimeout.count()));
        windowsReported();
        rescan();
    });
    connect(&m_exitWatcher, &ProcessExitWatcher::exited, this, &LinuxApplications::handleExit);
    connect(&m_entries, &DesktopEntries::changed, &m_rescanSoon, &CoalescingTrigger::request);
    connect(&m_units, &SystemdUserUnits::changed, &m_rescanSoon, &CoalescingTrigger::request);
    // A user manager that appears announces only what starts from now on.
    connect(&m_units, &SystemdUserUnits::activeChanged, &m_rescanSoon, &CoalescingTrigger::request);
    connect(&m_trayItems, &TrayItemRegistrations::changed, &m_rescanSoon,
            &CoalescingTrigger::request);
}

LinuxApplications::~LinuxApplications() = default;

void LinuxApplications::setWindows(const QList<WindowFacts>& windows) {
    m_windows = windows;
    QSet<quint64> present;
    for (const WindowFacts& window : windows) {
        present.insert(window.id);
    }
    m_windowIcons.removeIf(
        [&present](const auto& cached) { return !present.contains(cached.key()); });
}

void LinuxApplications::expectWindowReport() {
    m_identities.setWindowsReported(false);
    m_windowReportTimer.start();
}

void LinuxApplications::windowsReported() {
    m_windowReportTimer.stop();
    m_identities.setWindowsReported(true);
}

bool LinuxApplications::rescan() {
    m_rescanSoon.markRun();
    ApplicationProcesses::Result scan = m_processes.scan(windowIdentities());
    addWindowsWithoutProcess(scan);
    addWindowIcons(scan);
    QSet<qint32> windowed = windowedApplications(scan);
    SettledIdentities::Scan found{std::move(scan.applications), std::move(windowed)};
    const auto now = SettledIdentities::Clock::now();
    SettledIdentities::Outcome settled = m_identities.settle(found, now);
    settleLater(settled.nextDeadline);
    scan.applications = std::move(settled.applications);
    const bool changed = !sameApplications(scan.applications, m_scan.applications);
    const auto handover = listBeforeHandover(m_scan.applications, scan.applications);
    QList<RunningApplication> applications = std::move(scan.applications);
    m_scan = std::move(scan);
    if (handover) {
        m_scan.applications = *handover;
        Q_EMIT applicationsChanged(m_scan.applications);
    }
    m_scan.applications = std::move(applications);
    watchExits();
    if (changed) {
        Q_EMIT applicationsChanged(m_scan.applications);
    }
    for (const qint32 pid : std::exchange(m_exitedPids, {})) {
        Q_EMIT applicationExited(pid);
    }
    return changed;
}

QSet<qint32> LinuxApplications::windowedApplications(
    const ApplicationProcesses::Result& scan) const {
    QSet<qint32> windowed;
    for (const WindowFacts& window : m_windows) {
        // A window that says nothing of itself yet (an app id still to come) settles nothing.
        if (!window.pid || !(window.applicationId || window.desktopFile || window.instanceName ||
                             window.className)) {
            continue;
        }
        windowed.insert(scan.foldedInto.value(*window.pid, *window.pid));
    }
    // Where the compositor names no pids, the process that runs a window's application speaks
    // for the window.
    for (const RunningApplication& application : scan.applications) {
        if (application.processIdentifier >= 0 && application.bundleIdentifier &&
            std::find(m_windowsWithoutProcess.cbegin(), m_windowsWithoutProcess.cend(),
                      *application.bundleIdentifier) != m_windowsWithoutProcess.cend()) {
            windowed.insert(application.processIdentifier);
        }
    }
    return windowed;
}

void LinuxApplications::settleLater(
    const std::optional<SettledIdentities::Clock::time_point>& due) {
    if (!due) {
        m_settleTimer.stop();
        return;
    }
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(*due - SettledIdentities::Clock::now());
    m_settleTimer.start(std::max(wait, std::chrono::milliseconds(0)));
}

qint32 LinuxApplications::applicationPid(qint32 pid) const {
    return m_scan.applicationPid(pid);
}

std::optional<RunningApplication> LinuxApplications::application(qint32 pid) const {
    if (pid < 0) {
        return std::nullopt;
    }
    for (const RunningApplication& app : m_scan.applications) {
        if (app.processIdentifier == pid) {
            return app;
        }
    }
    return std::nullopt;
}

std::optional<RunningApplication> LinuxApplications::applicationOfWindow(quint64 windowId) const {
    for (const WindowFacts& window : m_windows) {
        if (window.id == windowId && window.pid) {
            return application(applicationPid(*window.pid));
        }
    }
    const auto key = m_windowsWithoutProcess.constFind(windowId);
    if (key == m_windowsWithoutProcess.cend()) {
        return std::nullopt;
    }
    // An application process of that identifier speaks for the window before a record of its own.
    std::optional<RunningApplication> found;
    for (const RunningApplication& app : m_scan.applications) {
        if (app.bundleIdentifier == *key && (!found || app.processIdentifier >= 0)) {
            found = app;
        }
    }
    return found;
}

void LinuxApplications::launch(const QUrl& bundleURL, LaunchCompletion completion) {
    m_launcher.launch(bundleURL, std::move(completion));
}

bool LinuxApplications::reveal(const QList<QUrl>& urls) const {
    return m_reveal.reveal(urls);
}

QIcon LinuxApplications::iconForApplication(const QString& bundleIdentifier) const {
    if (const auto entry = m_entries.entry(bundleIdentifier)) {
        QIcon icon = DesktopEntries::icon(*entry);
        if (!icon.isNull()) {
            return icon;
        }
    }
    return AppIcon::genericApplicationIcon();
}

bool LinuxApplications::openURL(const QUrl& url) const {
    return QDesktopServices::openUrl(url);
}

void LinuxApplications::handleExit(qint32 pid) {
    // Many programs ending together (a session closing, a script's children) cost one rescan.
    m_exitedPids.append(pid);
    m_rescanSoon.request();
}

QHash<qint32, WindowIdentity> LinuxApplications::windowIdentities() const {
    QHash<qint32, WindowIdentity> identities;
    QHash<qint32, bool> allSkipTaskbar;
    for (const WindowFacts& window : m_windows) {
        if (!window.pid) {
            continue;
        }
        // Copied from a made record, not made in place: g++ 12 at -O2 takes the move of a
        // temporary one for a read of uninitialised memory, which breaks the -Werror build.
        static const WindowIdentity kNothingKnown;
        auto found = identities.find(*window.pid);
        if (found == identities.end()) {
            found = identities.insert(*window.pid, kNothingKnown);
        }
        WindowIdentity& identity = *found;
        // The first window that names the application speaks for the process.
        if (!identity.gtkApplicationId) {
            identity.gtkApplicationId = window.applicationId;
        }
        if (!identity.kdeDesktopFile) {
            identity.kdeDesktopFile = window.desktopFile;
        }
        if (!identity.wmClassInstance && !identity.wmClass) {
            identity.wmClassInstance = window.instanceName;
            identity.wmClass = window.className;
        }
        if (window.normalOrDialog) {
            identity.hasNormalWindow = true;
            const auto skip = allSkipTaskbar.constFind(*window.pid);
            allSkipTaskbar[*window.pid] =
                window.skipTaskbar && (skip == allSkipTaskbar.cend() || *skip);
        }
    }
    for (auto it = identities.begin(); it != identities.end(); ++it) {
        it->skipTaskbar = allSkipTaskbar.value(it.key(), false);
    }
    return identities;
}

void LinuxApplications::addWindowsWithoutProcess(ApplicationProcesses::Result& scan) {
    m_windowsWithoutProcess.clear();
    for (const WindowFacts& window : std::as_const(m_windows)) {
        if (window.pid) {
            continue;
        }
        WindowIdentity identity;
        identity.gtkApplicationId = window.applicationId;
        identity.kdeDesktopFile = window.desktopFile;
        identity.wmClassInstance = window.instanceName;
        identity.wmClass = window.className;
        identity.hasNormalWindow = window.normalOrDialog;
        identity.skipTaskbar = window.skipTaskbar;
        const auto entry = m_matcher.entryFor(ApplicationMatcher::ProcessFacts{}, identity);
        const QString key = entry ? entry->id
                                  : ApplicationMatcher::sanitizedName(window.applicationId.value_or(
                                        window.className.value_or(QString())));
        if (key.isEmpty() || key == QLatin1String(BundleInfo::kIdentifier)) {
            continue;  // nothing to know it by, or one of our own windows
        }
        m_windowsWithoutProcess.insert(window.id, key);
        const bool known = std::any_of(
            scan.applications.cbegin(), scan.applications.cend(),
            [&key](const RunningApplication& app) { return app.bundleIdentifier == key; });
        if (known) {
            continue;
        }
        RunningApplication application;
        application.bundleIdentifier = key;
        application.localizedName = entry ? ApplicationMatcher::sanitizedName(entry->name) : key;
        if (application.localizedName->isEmpty()) {
            application.localizedName = key;
        }
        if (entry) {
            application.bundleURL = QUrl::fromLocalFile(entry->fileName);
            if (const QIcon icon = DesktopEntries::icon(*entry); !icon.isNull()) {
                application.icon = icon;
            }
        }
        application.activationPolicy = window.normalOrDialog && !window.skipTaskbar
                                           ? ActivationPolicy::Regular
                                           : ActivationPolicy::Accessory;
        scan.applications.append(std::move(application));
    }
}

void LinuxApplications::addWindowIcons(ApplicationProcesses::Result& scan) {
    if (!m_readWindowIcon) {
        return;
    }
    for (RunningApplication& app : scan.applications) {
        if (app.icon && !app.icon->isNull()) {
            continue;
        }
        for (const WindowFacts& window : std::as_const(m_windows)) {
            if (!window.pid || (*window.pid != app.processIdentifier &&
                                scan.foldedInto.value(*window.pid, -1) != app.processIdentifier)) {
                continue;
            }
            auto cached = m_windowIcons.find(window.id);
            if (cached == m_windowIcons.end()) {
                cached = m_windowIcons.insert(window.id, m_readWindowIcon(window.id));
            }
            if (!cached->isNull()) {
                app.icon = QIcon(QPixmap::fromImage(*cached));
                break;
            }
        }
    }
}

void LinuxApplications::watchExits() {
    QSet<qint32> current;
    for (const RunningApplication& app : std::as_const(m_scan.applications)) {
        if (app.processIdentifier < 0) {
            continue;  // a window of no known process: its closing is what ends it
        }
        current.insert(app.processIdentifier);
        // A held pidfd reports the exit by itself; opening another on every rescan buys nothing.
        if (!m_exitWatcher.isWatching(app.processIdentifier)) {
            m_exitWatcher.watch(app.processIdentifier, app.launchDate);
        }
    }
    // A process that is no longer an application (its last window closed) is not followed.
    for (qint32 pid : std::as_const(m_watchedPids)) {
        if (!current.contains(pid)) {
            m_exitWatcher.unwatch(pid);
        }
    }
    m_watchedPids = current;
}
