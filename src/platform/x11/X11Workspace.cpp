#include "platform/x11/X11Workspace.h"

#include "common/AppIcon.h"
#include "platform/x11/XcbConnection.h"
#include "services/Log.h"

#include <QDesktopServices>
#include <QPixmap>
#include <QSet>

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

// How far a chain of skip-taskbar transients is followed to the window it belongs to.
constexpr int kMaxTransientDepth = 8;
}  // namespace

X11Workspace::X11Workspace(std::unique_ptr<XcbConnection> connection, QObject* parent)
    : Workspace(parent),
      m_connection(std::move(connection)),
      m_windows(*m_connection),
      m_matcher(m_proc, m_entries),
      m_session(m_proc),
      m_processes(m_proc, m_matcher, &m_session),
      m_exitWatcher(m_proc),
      m_launcher(m_entries) {
    connect(m_connection.get(), &XcbConnection::eventReceived, this, &X11Workspace::handleEvent);
    connect(&m_exitWatcher, &ProcessExitWatcher::exited, this, &X11Workspace::handleExit);
    connect(&m_entries, &DesktopEntries::changed, this, [this] { rescan(); });
    connect(&m_units, &SystemdUserUnits::changed, this, [this] { rescan(); });
    m_rescanTimer.setInterval(kRescanInterval);
    connect(&m_rescanTimer, &QTimer::timeout, this, [this] { rescan(); });

    if (xcb_connection_t* c = m_connection->connection()) {
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, m_connection->root(), XCB_CW_EVENT_MASK, &mask);
        m_connection->flush();
    }
    m_windowManager = m_windows.supportingWmCheck();
    refreshWindows();
    m_scan = m_processes.scan(windowIdentities());
    addWindowIcons(m_scan);
    watchExits();
    if (const auto active = m_windows.activeWindow(); active && *active != XCB_WINDOW_NONE) {
        if (const auto window = windowFor(*active); window && window->pid) {
            m_frontmostPid = applicationPidFor(*window->pid);
            m_activatedPid = m_frontmostPid;
        }
    }
    m_rescanTimer.start();
}

X11Workspace::~X11Workspace() = default;

QList<RunningApplication> X11Workspace::runningApplications() const {
    return m_scan.applications;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const {
    return application(m_frontmostPid);
}

void X11Workspace::openApplication(const QUrl& bundleURL, LaunchCompletion completion) {
    // The launcher reduces the URL to a desktop file ID and starts only the entry found by it.
    m_launcher.launch(bundleURL, std::move(completion));
}

bool X11Workspace::activateFileViewerSelecting(const QList<QUrl>& urls) {
    return m_reveal.reveal(urls);
}

QIcon X11Workspace::iconForApplication(const QString& bundleIdentifier) const {
    if (const auto entry = m_entries.entry(bundleIdentifier)) {
        const QIcon icon = DesktopEntries::icon(*entry);
        if (!icon.isNull()) {
            return icon;
        }
    }
    return AppIcon::genericApplicationIcon();
}

bool X11Workspace::openURL(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void X11Workspace::handleEvent(const xcb_generic_event_t* event) {
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window != m_connection->root()) {
        return;
    }
    if (notify->atom == m_connection->atom("_NET_CLIENT_LIST")) {
        refreshWindows();
        rescan();
    } else if (notify->atom == m_connection->atom("_NET_ACTIVE_WINDOW")) {
        handleActiveWindow();
    } else if (notify->atom == m_connection->atom("_NET_SUPPORTING_WM_CHECK")) {
        handleWindowManagerChange();
    }
}

void X11Workspace::refreshWindows() {
    const auto clients = m_windows.clientList();
    if (!clients) {
        // No window manager at the moment: the windows we know stay until one returns.
        return;
    }
    const QSet<xcb_window_t> listed(clients->cbegin(), clients->cend());
    for (auto it = m_clientWindows.begin(); it != m_clientWindows.end();) {
        // A window manager on its way out unlists windows that are still there; a closed
        // window is gone or withdrawn (unmapped).
        if (!listed.contains(it.key()) && !m_windows.isMapped(it.key())) {
            m_windowIcons.remove(it.key());
            it = m_clientWindows.erase(it);
        } else {
            ++it;
        }
    }
    QList<xcb_window_t> added;
    for (xcb_window_t window : *clients) {
        if (!m_clientWindows.contains(window)) {
            added.append(window);
        }
    }
    for (const X11Windows::Window& window : m_windows.read(added)) {
        m_clientWindows.insert(window.id, window);
    }
}

bool X11Workspace::rescan() {
    ApplicationProcesses::Result scan = m_processes.scan(windowIdentities());
    addWindowIcons(scan);
    const bool changed = !sameApplications(scan.applications, m_scan.applications);
    m_scan = std::move(scan);
    watchExits();
    if (changed) {
        Q_EMIT runningApplicationsChanged(m_scan.applications);
    }
    return changed;
}

void X11Workspace::handleActiveWindow() {
    const auto active = m_windows.activeWindow();
    if (!active || *active == XCB_WINDOW_NONE) {
        // Between two windows, or no window manager: nothing is in front, nothing activated.
        m_frontmostPid = -1;
        return;
    }
    auto window = windowFor(*active);
    if (!window || !window->pid) {
        m_frontmostPid = -1;
        return;
    }
    qint32 pid = applicationPidFor(*window->pid);
    if (pid < 0) {
        // A window that just appeared: its application joins the list before it is activated.
        refreshWindows();
        rescan();
        pid = applicationPidFor(*window->pid);
    }
    m_frontmostPid = pid;
    if (pid < 0 || pid == m_activatedPid) {
        return;
    }
    m_activatedPid = pid;
    if (const auto app = application(pid)) {
        Q_EMIT applicationActivated(*app);
    }
}

void X11Workspace::handleWindowManagerChange() {
    const auto windowManager = m_windows.supportingWmCheck();
    if (windowManager == m_windowManager) {
        return;
    }
    m_windowManager = windowManager;
    if (windowManager) {
        logInfo(QStringLiteral("A window manager took over the display; tracking resumes"));
        refreshWindows();
        rescan();
        handleActiveWindow();
    }
}

void X11Workspace::handleExit(qint32 pid) {
    Q_UNUSED(pid);
    rescan();
}

std::optional<X11Windows::Window> X11Workspace::windowFor(xcb_window_t id) {
    std::optional<X11Windows::Window> window;
    for (int depth = 0; depth < kMaxTransientDepth; ++depth) {
        std::optional<X11Windows::Window> current;
        if (const auto known = m_clientWindows.constFind(id); known != m_clientWindows.cend()) {
            current = *known;
        } else if (const QList<X11Windows::Window> read = m_windows.read({id}); !read.isEmpty()) {
            current = read.first();
        }
        if (!current) {
            // The parent is gone: the transient itself is what the user activated.
            return window;
        }
        window = current;
        if (!current->skipTaskbar || current->transientFor == XCB_WINDOW_NONE) {
            return window;
        }
        id = current->transientFor;
    }
    return window;
}

qint32 X11Workspace::applicationPidFor(qint32 pid) const {
    for (const RunningApplication& app : m_scan.applications) {
        if (app.processIdentifier == pid) {
            return pid;
        }
    }
    return m_scan.foldedInto.value(pid, -1);
}

std::optional<RunningApplication> X11Workspace::application(qint32 pid) const {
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

QHash<qint32, WindowIdentity> X11Workspace::windowIdentities() const {
    QHash<qint32, WindowIdentity> identities;
    QHash<qint32, bool> allSkipTaskbar;
    for (const X11Windows::Window& window : m_clientWindows) {
        if (!window.pid) {
            continue;
        }
        // Not operator[]: g++ 12 at -O2 takes the move of its default-made record for a read of
        // uninitialised memory, which breaks the -Werror build.
        auto found = identities.find(*window.pid);
        if (found == identities.end()) {
            found = identities.insert(*window.pid, WindowIdentity());
        }
        WindowIdentity& identity = *found;
        // The first window that names the application speaks for the process.
        if (!identity.gtkApplicationId) {
            identity.gtkApplicationId = window.gtkApplicationId;
        }
        if (!identity.kdeDesktopFile) {
            identity.kdeDesktopFile = window.kdeDesktopFile;
        }
        if (!identity.wmClassInstance && !identity.wmClass) {
            identity.wmClassInstance = window.wmClassInstance;
            identity.wmClass = window.wmClass;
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

void X11Workspace::addWindowIcons(ApplicationProcesses::Result& scan) {
    for (RunningApplication& app : scan.applications) {
        if (app.icon && !app.icon->isNull()) {
            continue;
        }
        for (const X11Windows::Window& window : std::as_const(m_clientWindows)) {
            if (!window.pid || (*window.pid != app.processIdentifier &&
                                scan.foldedInto.value(*window.pid, -1) != app.processIdentifier)) {
                continue;
            }
            auto cached = m_windowIcons.find(window.id);
            if (cached == m_windowIcons.end()) {
                cached = m_windowIcons.insert(window.id, m_windows.icon(window.id));
            }
            if (!cached->isNull()) {
                app.icon = QIcon(QPixmap::fromImage(*cached));
                break;
            }
        }
    }
}

void X11Workspace::watchExits() {
    QSet<qint32> current;
    for (const RunningApplication& app : std::as_const(m_scan.applications)) {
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
