#include "platform/x11/X11Workspace.h"

#include "platform/x11/XcbConnection.h"
#include "services/Log.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {
// How far a chain of skip-taskbar transients is followed to the window it belongs to.
constexpr int kMaxTransientDepth = 8;
}  // namespace

X11Workspace::X11Workspace(std::unique_ptr<XcbConnection> connection, QObject* parent)
    // The icon reader is first called when the windows are read, once m_windows exists.
    : LinuxWorkspace(
          [this](quint64 window) { return m_windows.icon(static_cast<xcb_window_t>(window)); },
          parent),
      m_connection(std::move(connection)),
      m_windows(*m_connection),
      m_activeWindowCheck(std::chrono::milliseconds(0), [this] { handleActiveWindow(); }) {
    connect(m_connection.get(), &XcbConnection::eventReceived, this, &X11Workspace::handleEvent);

    if (xcb_connection_t* c = m_connection->connection()) {
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, m_connection->root(), XCB_CW_EVENT_MASK, &mask);
        m_connection->flush();
    }
    m_windowManager = m_windows.supportingWmCheck();
    refreshWindows();
    applications().rescan();
    if (const auto active = m_windows.activeWindow(); active && *active != XCB_WINDOW_NONE) {
        if (const auto window = windowFor(*active); window && window->pid) {
            m_frontmostPid = applications().applicationPid(*window->pid);
            m_activatedPid = m_frontmostPid;
        }
    }
}

X11Workspace::~X11Workspace() = default;

std::optional<RunningApplication> X11Workspace::frontmostApplication() const {
    return applications().application(m_frontmostPid);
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
        scheduleRefresh();
    } else if (notify->atom == m_connection->atom("_NET_ACTIVE_WINDOW")) {
        m_activeWindowCheck.request();
    } else if (notify->atom == m_connection->atom("_NET_SUPPORTING_WM_CHECK")) {
        handleWindowManagerChange();
    }
}

void X11Workspace::refresh() {
    refreshWindows();
    applications().rescan();
    if (std::exchange(m_activationPending, false)) {
        handleActiveWindow(false);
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
    for (const X11Windows::Window& window : credible(m_windows.read(added))) {
        m_clientWindows.insert(static_cast<xcb_window_t>(window.id), window);
    }
    QList<WindowFacts> facts;
    facts.reserve(m_clientWindows.size());
    for (const X11Windows::Window& window : std::as_const(m_clientWindows)) {
        facts.append(window);
    }
    applications().setWindows(facts);
}

// Without X-Resource a window names its own pid; init or a kernel thread in front would be a lie.
QList<X11Windows::Window> X11Workspace::credible(QList<X11Windows::Window> windows) const {
    for (X11Windows::Window& window : windows) {
        if (window.pid && window.pidClaimed && !m_proc.isOrdinaryUserProcess(*window.pid)) {
            window.pid.reset();
        }
    }
    return windows;
}

void X11Workspace::handleActiveWindow(bool mayWait) {
    const auto active = m_windows.activeWindow();
    if (!active || *active == XCB_WINDOW_NONE) {
        // Between two windows, or no window manager: nothing is in front, nothing activated.
        m_frontmostPid = -1;
        return;
    }
    auto window = windowFor(*active);
    if (!window) {
        // Gone before it could be read: as between two windows.
        m_frontmostPid = -1;
        return;
    }
    const qint32 pid = window->pid ? applications().applicationPid(*window->pid) : -1;
    const bool taken = m_clientWindows.contains(static_cast<xcb_window_t>(window->id));
    if ((pid < 0 || !taken) && window->pid && mayWait) {
        // A window that just appeared: its application joins the list (or takes the name its
        // window gives it) at the next refresh, before it is activated.
        m_activationPending = true;
        scheduleRefresh();
        return;
    }
    if (pid < 0) {
        clearFrontmost();
        return;
    }
    m_frontmostPid = pid;
    if (pid == m_activatedPid) {
        return;
    }
    m_activatedPid = pid;
    if (const auto app = applications().application(pid)) {
        Q_EMIT applicationActivated(*app);
    }
}

void X11Workspace::clearFrontmost() {
    m_frontmostPid = -1;
    // The application that was in front is not any more: its next activation is one again.
    if (std::exchange(m_activatedPid, -1) >= 0) {
        Q_EMIT frontmostApplicationCleared();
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
        m_activationPending = true;
        refreshNow();
    }
}

std::optional<X11Windows::Window> X11Workspace::windowFor(xcb_window_t id) {
    std::optional<X11Windows::Window> window;
    for (int depth = 0; depth < kMaxTransientDepth; ++depth) {
        std::optional<X11Windows::Window> current;
        if (const auto known = m_clientWindows.constFind(id); known != m_clientWindows.cend()) {
            current = *known;
        } else if (const QList<X11Windows::Window> read = credible(m_windows.read({id}));
                   !read.isEmpty()) {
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
