#include "platform/wayland/WaylandWorkspace.h"

#include "platform/wayland/SwayWindows.h"
#include "platform/wayland/WaylandConnection.h"
#include "services/Log.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// sway's container ids, apart from the toplevels' ids of our own.
constexpr quint64 kSwayWindow = quint64(1) << 63U;

bool sameFacts(const QList<WindowFacts>& a, const QList<WindowFacts>& b) {
    return std::equal(
        a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const WindowFacts& x, const WindowFacts& y) {
            return x.id == y.id && x.pid == y.pid && x.applicationId == y.applicationId;
        });
}
}  // namespace

WaylandWorkspace::WaylandWorkspace(std::unique_ptr<WaylandConnection> connection,
                                   const QString& swaySocket, QObject* parent)
    : LinuxWorkspace({}, parent), m_socketName(connection->socketName()) {
    m_reconnect.setSingleShot(true);
    connect(&m_reconnect, &QTimer::timeout, this, &WaylandWorkspace::reconnect);
    if (!swaySocket.isEmpty()) {
        m_sway = std::make_unique<SwayWindows>(swaySocket);
        if (!m_sway->isConnected()) {
            m_sway.reset();
        } else {
            connect(m_sway.get(), &SwayWindows::windowsChanged, this,
                    &WaylandWorkspace::handleSwayWindows);
            connect(m_sway.get(), &SwayWindows::disconnected, this, [this] {
                if (!m_toplevels) {
                    m_frontmostWindow = 0;  // nothing tells the focus any more
                }
                scheduleRefresh();
            });
        }
    }
    if (!attach(std::move(connection))) {
        handleLoss(m_lastError);
    }

    // Nobody listens yet: the window in front is only taken note of.
    refresh();
}

WaylandWorkspace::~WaylandWorkspace() = default;

bool WaylandWorkspace::canTrack(const WaylandConnection& connection) {
    return connection.isAlive() && connection.global("zwlr_foreign_toplevel_manager_v1");
}

bool WaylandWorkspace::attach(std::unique_ptr<WaylandConnection> connection) {
    auto toplevels = std::make_unique<ForeignToplevels>(*connection);
    if (!connection->isAlive()) {
        m_lastError = connection->error();
        return false;
    }
    m_connection = std::move(connection);
    m_toplevels = std::move(toplevels);
    connect(m_toplevels.get(), &ForeignToplevels::listChanged, this,
            &WaylandWorkspace::scheduleRefresh);
    connect(m_toplevels.get(), &ForeignToplevels::activationChanged, this,
            [this] { handleActivation(); });
    connect(m_connection.get(), &WaylandConnection::lost, this, &WaylandWorkspace::handleLost);
    return true;
}

std::optional<RunningApplication> WaylandWorkspace::frontmostApplication() const {
    if (m_frontmostWindow == 0 || !isListed(m_frontmostWindow)) {
        return std::nullopt;
    }
    return applicationFor(m_frontmostWindow);
}

void WaylandWorkspace::refresh() {
    if (!m_toplevels && !followsSwayOnly()) {
        return;  // nothing tells the windows: the last list stands
    }
    m_windows = windowFacts();
    applications().setWindows(m_windows);
    applications().rescan();
    handleActivation(false);
}

bool WaylandWorkspace::followsSwayOnly() const {
    return !m_toplevels && m_sway && m_sway->isConnected();
}

QList<WindowFacts> WaylandWorkspace::windowFacts() const {
    QList<WindowFacts> facts;
    if (followsSwayOnly()) {
        for (const SwayWindows::Window& sway : m_sway->windows()) {
            WindowFacts window;
            window.id = kSwayWindow | quint64(sway.id);
            if (sway.pid > 0) {
                window.pid = sway.pid;
            }
            if (!sway.appId.isEmpty()) {
                window.applicationId = sway.appId;
                window.className = sway.appId;
            }
            facts.append(window);
        }
        // sway's windows come from a hash: in one order, a list compares with the last one.
        std::sort(facts.begin(), facts.end(),
                  [](const WindowFacts& a, const WindowFacts& b) { return a.id < b.id; });
        return facts;
    }
    if (!m_toplevels) {
        return facts;
    }
    for (const ForeignToplevels::Toplevel& toplevel : m_toplevels->toplevels()) {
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
    // What sway tells here, the toplevel list should tell too, unless sway gave up on our client
    // without a word: a question makes it close the connection, which then shows.
    if (m_connection) {
        m_connection->ping();
    }
    // Title changes and moves arrive here too: only a change of owners is worth a /proc scan.
    if (!sameFacts(windowFacts(), m_windows)) {
        scheduleRefresh();
    }
    if (followsSwayOnly()) {
        handleActivation();
    }
}

void WaylandWorkspace::handleActivation(bool mayWait) {
    const auto active = activeWindow();
    if (!active) {
        // Between two windows, or the focus on no window: nothing is in front, nothing activated.
        m_frontmostWindow = 0;
        return;
    }
    const auto application = applicationFor(*active);
    if (!isAnnounced(application, mayWait)) {
        return;
    }
    m_frontmostWindow = *active;
    announceActivation(*application);
}

std::optional<quint64> WaylandWorkspace::activeWindow() const {
    if (m_toplevels) {
        const auto toplevel = m_toplevels->activated();
        return toplevel ? std::optional(toplevel->id) : std::nullopt;
    }
    if (followsSwayOnly()) {
        for (const SwayWindows::Window& window : m_sway->windows()) {
            if (window.focused) {
                return kSwayWindow | quint64(window.id);
            }
        }
    }
    return std::nullopt;
}

bool WaylandWorkspace::isListed(quint64 window) const {
    if (m_toplevels) {
        return m_toplevels->toplevel(window).has_value();
    }
    if (followsSwayOnly()) {
        const QList<SwayWindows::Window> windows = m_sway->windows();
        return std::any_of(windows.cbegin(), windows.cend(), [window](const auto& sway) {
            return (kSwayWindow | quint64(sway.id)) == window;
        });
    }
    return false;
}

std::optional<RunningApplication> WaylandWorkspace::applicationFor(quint64 window) const {
    if (auto application = applications().applicationOfWindow(window)) {
        return application;
    }
    // A child window nobody claims counts for the window it belongs to.
    const auto toplevel = m_toplevels ? m_toplevels->toplevel(window) : std::nullopt;
    return toplevel && toplevel->parent != 0 ? applications().applicationOfWindow(toplevel->parent)
                                             : std::nullopt;
}

void WaylandWorkspace::handleLost() {
    const int error = m_connection->error();
    // The connection is inside its own signal: it and the toplevels on it go once it returns.
    m_toplevels.release()->deleteLater();
    m_connection.release()->deleteLater();
    handleLoss(error);
}

void WaylandWorkspace::handleLoss(int error) {
    m_frontmostWindow = 0;
    const bool sway = followsSwayOnly();
    // Lost again soon after coming back (a long title set again): the same trouble, which was
    // said already and is tried again less and less often.
    const bool relapse = m_reconnectedAt.isValid() &&
                         !m_reconnectedAt.hasExpired(qint64(kLastReconnectDelay.count()));
    if (relapse) {
        m_reconnectDelay = std::min(m_reconnectDelay * 2, kLastReconnectDelay);
    } else {
        m_reconnectDelay = kFirstReconnectDelay;
        m_lossLogged = true;
        logError(QStringLiteral("The connection to the Wayland compositor was lost (%1); %2")
                     .arg(QString::fromLocal8Bit(std::strerror(error)),
                          sway ? QStringLiteral("following the focus through sway's IPC until "
                                                "it is back")
                               : QStringLiteral("windows are no longer followed until it is "
                                                "back")));
    }
    if (sway) {
        scheduleRefresh();
    } else {
        cancelRefresh();
    }
    m_reconnect.start(m_reconnectDelay);
}

void WaylandWorkspace::reconnect() {
    auto connection = std::make_unique<WaylandConnection>(m_socketName);
    if (canTrack(*connection) && attach(std::move(connection))) {
        m_reconnectedAt.start();
        if (m_lossLogged) {
            m_lossLogged = false;
            logInfo(QStringLiteral("The connection to the Wayland compositor is back"));
        }
        m_frontmostWindow = 0;
        scheduleRefresh();
        return;
    }
    m_reconnectDelay = std::min(m_reconnectDelay * 2, kLastReconnectDelay);
    m_reconnect.start(m_reconnectDelay);
}
