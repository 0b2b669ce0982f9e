#pragma once

#include "platform/linux/ApplicationMatcher.h"
#include "platform/linux/ApplicationProcesses.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/DesktopLauncher.h"
#include "platform/linux/FileManagerReveal.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/ProcessExitWatcher.h"
#include "platform/linux/SessionMembership.h"
#include "platform/linux/SystemdUserUnits.h"
#include "platform/x11/X11Windows.h"
#include "tracking/Workspace.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <memory>

class XcbConnection;

// The workspace of an X11 session (or of Xwayland's clients on a Wayland session). Event-driven:
// the root's _NET_CLIENT_LIST and _NET_ACTIVE_WINDOW changes arrive as PropertyNotify on our own
// connection, exits through pidfds, windowless launches through the systemd user manager's unit
// signals where one runs and a /proc rescan every kRescanInterval. The running list is the user's
// application processes together with what their windows say. A list change is always published,
// whole, before the activation that needs it. A window manager that restarts, or a session without
// _NET_ACTIVE_WINDOW for a while, only pauses activations; a lost X connection leaves the last list
// in place and stops tracking.
class X11Workspace : public Workspace {
    Q_OBJECT

public:
    // The connection must be alive; the workspace owns it from here on.
    explicit X11Workspace(std::unique_ptr<XcbConnection> connection, QObject* parent = nullptr);
    ~X11Workspace() override;

    QList<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    void openApplication(const QUrl& bundleURL, LaunchCompletion completion) override;
    bool activateFileViewerSelecting(const QList<QUrl>& urls) override;
    QIcon iconForApplication(const QString& bundleIdentifier) const override;
    bool openURL(const QUrl& url) override;

    static constexpr std::chrono::milliseconds kRescanInterval{5000};

private:
    void handleEvent(const xcb_generic_event_t* event);
    // Re-reads _NET_CLIENT_LIST and the windows that joined it.
    void refreshWindows();
    // Scans the application processes; publishes the list when it differs. True when it did.
    bool rescan();
    void handleActiveWindow();
    void handleWindowManagerChange();
    void handleExit(qint32 pid);
    // The window an activation of `window` counts for: a skip-taskbar transient's parent.
    std::optional<X11Windows::Window> windowFor(xcb_window_t window);
    qint32 applicationPidFor(qint32 pid) const;
    std::optional<RunningApplication> application(qint32 pid) const;
    QHash<qint32, WindowIdentity> windowIdentities() const;
    void addWindowIcons(ApplicationProcesses::Result& scan);
    void watchExits();

    std::unique_ptr<XcbConnection> m_connection;
    X11Windows m_windows;
    ProcReader m_proc;
    DesktopEntries m_entries;
    ApplicationMatcher m_matcher;
    SessionMembership m_session;
    ApplicationProcesses m_processes;
    ProcessExitWatcher m_exitWatcher;
    SystemdUserUnits m_units;
    DesktopLauncher m_launcher;
    FileManagerReveal m_reveal;
    QTimer m_rescanTimer;

    QHash<xcb_window_t, X11Windows::Window> m_clientWindows;
    QHash<xcb_window_t, QImage> m_windowIcons;
    QSet<qint32> m_watchedPids;
    ApplicationProcesses::Result m_scan;
    std::optional<xcb_window_t> m_windowManager;
    qint32 m_frontmostPid = -1;
    // The application of the last activation, so a repeat of it is not another one.
    qint32 m_activatedPid = -1;
};
