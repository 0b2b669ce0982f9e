#pragma once

#include "platform/linux/LinuxWorkspace.h"
#include "platform/wayland/ForeignToplevels.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <memory>

class SwayWindows;
class WaylandConnection;

// The workspace of a wlroots Wayland session (sway, Hyprland, labwc, river, wayfire): a window
// source over LinuxApplications, fed by the compositor's foreign-toplevel list on a Wayland
// connection of our own. Each toplevel's app id names its application (desktop IDs, then
// StartupWMClass); its process comes from sway's IPC where that runs, else from matching the
// app id to the application processes, and a toplevel that matches none is an application of its
// own without a pid. Under sway, a toplevel the IPC does not know yet waits for it rather than be
// guessed. A list change is always published, whole, before the activation that needs it.
//
// The Wayland connection can be lost while the compositor runs on: sway drops a client it cannot
// send an event to, such as a window title longer than libwayland's 4 KB buffer. That is said once
// in the log; meanwhile sway's IPC, where it runs, tells the windows and the focus, and the
// connection is made again after a pause that doubles with every failed try (a loss again within
// a minute of coming back is the same trouble, not said again). Without either source the last
// list stays and nothing is in front.
class WaylandWorkspace : public LinuxWorkspace {
    Q_OBJECT

public:
    // The connection must be alive and offer the foreign-toplevel manager; the workspace owns it
    // from here on. `swaySocket` is sway's IPC socket (as SwaySocketLocator finds it), or empty
    // where sway is not the compositor.
    WaylandWorkspace(std::unique_ptr<WaylandConnection> connection, const QString& swaySocket,
                     QObject* parent = nullptr);
    ~WaylandWorkspace() override;

    // Whether a connection offers what this workspace needs.
    static bool canTrack(const WaylandConnection& connection);

    std::optional<RunningApplication> frontmostApplication() const override;

    static constexpr std::chrono::milliseconds kFirstReconnectDelay{1000};
    static constexpr std::chrono::milliseconds kLastReconnectDelay{60000};

private:
    // Takes the connection for the toplevels; false when it broke while they were first read.
    bool attach(std::unique_ptr<WaylandConnection> connection);
    // Hands the windows on, rescans, and settles an activation that waited for it.
    void refresh() override;
    bool followsSwayOnly() const;
    // The windows as window facts: the toplevels (those the IPC does not know yet left out), or
    // sway's own windows while the Wayland connection is down.
    QList<WindowFacts> windowFacts() const;
    void handleSwayWindows();
    // An activation of a window whose application is not listed yet waits for a refresh, unless
    // `mayWait` is false.
    void handleActivation(bool mayWait = true);
    // The window with the focus, by the id its facts carry.
    std::optional<quint64> activeWindow() const;
    bool isListed(quint64 window) const;
    std::optional<RunningApplication> applicationFor(quint64 window) const;
    void handleLost();
    // Says so once per outage, follows sway alone where it can, and tries again later.
    void handleLoss(int error);
    void reconnect();

    QByteArray m_socketName;
    std::unique_ptr<WaylandConnection> m_connection;
    std::unique_ptr<ForeignToplevels> m_toplevels;
    std::unique_ptr<SwayWindows> m_sway;
    QTimer m_reconnect;
    std::chrono::milliseconds m_reconnectDelay = kFirstReconnectDelay;
    // Said in the log, and not yet that it is back.
    bool m_lossLogged = false;
    QElapsedTimer m_reconnectedAt;
    int m_lastError = 0;  // of a connection that broke before it was attached

    QList<WindowFacts> m_windows;
    quint64 m_frontmostWindow = 0;
};
