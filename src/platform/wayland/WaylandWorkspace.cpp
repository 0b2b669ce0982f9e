#include "platform/wayland/WaylandWorkspace.h"

#include "platform/wayland/SwayWindows.h"
#include "platform/wayland/WaylandConnection.h"

#include <algorithm>
#include <utility>

namespace {
bool sameFacts(const QList<WindowFacts>& a, const QList<WindowFacts>& b) {
    return std::equal(
        a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const WindowFacts& x, const WindowFacts& y) {
            return x.id == y.id && x.pid == y.pid && x.applicationId == y.applicationId;
        });
}
}  // namespace

WaylandWorkspace::WaylandWorkspace(std::unique_ptr<WaylandConnection> connection,
                                   const QString& swaySocket, QObject* parent)
    : LinuxWorkspace({}, parent), m_connection(std::move(connection)), m_toplevels(*m_connection) {
    if (!swaySocket.isEmpty()) {
        m_sway = std::make_unique<SwayWindows>(swaySocket);
        if (!m_sway->isConnected()) {
            m_sway.reset();
        } else {
            connect(m_sway.get(), &SwayWindows::windowsChanged, this,
                    &WaylandWorkspace::handleSwayWindows);
            connect(m_sway.get(), &SwayWindows::disconnected, this, [this] { scheduleRefresh(); });
        }
    }
    connect(&m_toplevels, &ForeignToplevels::listChanged, this, &WaylandWorkspace::scheduleRefresh);
    connect(&m_toplevels, &ForeignToplevels::activationChanged, this,
            [this] { handleActivation(); });
    connect(m_connection.get(), &WaylandConnection::lost, this, &WaylandWorkspace::handleLost);

    // Nobody listens yet: the window in front is only taken note of.
    refresh();
}

WaylandWorkspace::~WaylandWorkspace() = default;

bool WaylandWorkspace::canTrack(const WaylandConnection& connection) {
    return connection.isAlive() && connection.global("zwlr_foreign_toplevel_manager_v1");
}

std::optional<RunningApplication> WaylandWorkspace::frontmostApplication() const {
    if (const auto toplevel = m_toplevels.toplevel(m_frontmostWindow)) {
        return applicationFor(*toplevel);
    }
    return std::nullopt;
}

void WaylandWorkspace::refresh() {
    m_windows = windowFacts();
    applications().setWindows(m_windows);
    applications().rescan();
    handleActivation(false);
}

QList<WindowFacts> WaylandWorkspace::windowFacts() const {
    QList<WindowFacts> facts;
    for (const ForeignToplevels::Toplevel& toplevel : m_toplevels.toplevels()) {
        WindowFacts window;
        window.id = toplevel.id;
        if (!toplevel.appId.isEmpty()) {
            window.applicationId = toplevel.appId;
            window.className = toplevel.appId;
        }
        if (m_sway && m_sway->isConnected()) {
            window.pid = m_sway->pidFor(toplevel.appId, toplevel.title, toplevel.activated);
            if (!window.pid) {
                continue;  // the IPC's window event is on its way
            }
        }
        facts.append(window);
    }
    return facts;
}

void WaylandWorkspace::handleSwayWindows() {
    // Title changes and moves arrive here too: only a change of owners is worth a /proc scan.
    if (!sameFacts(windowFacts(), m_windows)) {
        scheduleRefresh();
    }
}

void WaylandWorkspace::handleActivation(bool mayWait) {
    const auto active = m_toplevels.activated();
    if (!active) {
        // Between two windows, or the focus on no window: nothing is in front, nothing activated.
        m_frontmostWindow = 0;
        return;
    }
    const auto application = applicationFor(*active);
    if (!isAnnounced(application, mayWait)) {
        return;
    }
    m_frontmostWindow = active->id;
    announceActivation(*application);
}

std::optional<RunningApplication> WaylandWorkspace::applicationFor(
    const ForeignToplevels::Toplevel& toplevel) const {
    if (auto application = applications().applicationOfWindow(toplevel.id)) {
        return application;
    }
    // A child window nobody claims counts for the window it belongs to.
    return toplevel.parent != 0 ? applications().applicationOfWindow(toplevel.parent)
                                : std::nullopt;
}

void WaylandWorkspace::handleLost() {
    cancelRefresh();
    m_frontmostWindow = 0;
    m_sway.reset();
}
