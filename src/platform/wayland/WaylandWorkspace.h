#pragma once

#include "platform/linux/LinuxWorkspace.h"
#include "platform/wayland/ForeignToplevels.h"

#include <memory>

class SwayWindows;
class WaylandConnection;

// The workspace of a wlroots Wayland session (sway, Hyprland, labwc, river, wayfire): a window
// source over LinuxApplications, fed by the compositor's foreign-toplevel list on a Wayland
// connection of our own. Each toplevel's app id names its application (desktop IDs, then
// StartupWMClass); its process comes from sway's IPC where that runs, else from matching the
// app id to the application processes, and a toplevel that matches none is an application of its
// own without a pid. Under sway, a toplevel the IPC does not know yet waits for it rather than be
// guessed. A list change is always published, whole, before the activation that needs it. When
// the compositor goes away the last list stays and tracking stops.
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

private:
    // Hands the toplevels on, rescans, and settles an activation that waited for it.
    void refresh() override;
    // The toplevels as window facts, those the IPC does not know yet left out.
    QList<WindowFacts> windowFacts() const;
    void handleSwayWindows();
    // An activation of a toplevel whose application is not listed yet waits for a refresh,
    // unless `mayWait` is false.
    void handleActivation(bool mayWait = true);
    std::optional<RunningApplication> applicationFor(
        const ForeignToplevels::Toplevel& toplevel) const;
    void handleLost();

    std::unique_ptr<WaylandConnection> m_connection;
    ForeignToplevels m_toplevels;
    std::unique_ptr<SwayWindows> m_sway;

    QList<WindowFacts> m_windows;
    quint64 m_frontmostWindow = 0;
};
