#pragma once

#include "platform/linux/CoalescingTrigger.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/ProcReader.h"
#include "platform/x11/X11Windows.h"

#include <QHash>

#include <xcb/xcb.h>

#include <memory>

class XcbConnection;

// The workspace of an X11 session (or of Xwayland's clients on a Wayland session): a window
// source over the Linux application layer, which keeps the list of application processes.
// Event-driven: the root's _NET_CLIENT_LIST and _NET_ACTIVE_WINDOW changes arrive as PropertyNotify
// on our own connection; exits, windowless launches and the periodic rescan are LinuxApplications'
// own. The running list is the user's application processes together with what their windows say. A
// list change is always published, whole, before the activation that needs it. A window manager
// that restarts, or a session without _NET_ACTIVE_WINDOW for a while, only pauses activations; a
// lost X connection leaves the last list in place and stops tracking.
class X11Workspace : public LinuxWorkspace {
    Q_OBJECT

public:
    // The connection must be alive; the workspace owns it from here on.
    explicit X11Workspace(std::unique_ptr<XcbConnection> connection, QObject* parent = nullptr);
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() const override;

private:
    void handleEvent(const xcb_generic_event_t* event);
    // Re-reads the windows and rescans the applications, then settles a pending activation.
    void refresh() override;
    // Re-reads _NET_CLIENT_LIST and the windows that joined it, and hands them on.
    void refreshWindows();
    // The windows, with any pid they claim but cannot own taken away.
    QList<X11Windows::Window> credible(QList<X11Windows::Window> windows) const;
    // An activation of a window whose process is not yet listed waits for the next refresh,
    // unless `mayWait` is false (it is that refresh).
    void handleActiveWindow(bool mayWait = true);
    // The active window belongs to no application we can name: nothing is in front.
    void clearFrontmost();
    void handleWindowManagerChange();
    // The window an activation of `window` counts for: a skip-taskbar transient's parent.
    std::optional<X11Windows::Window> windowFor(xcb_window_t window);

    std::unique_ptr<XcbConnection> m_connection;
    X11Windows m_windows;
    ProcReader m_proc;
    // _NET_ACTIVE_WINDOW is read once per event-loop turn, however many changes it went through.
    CoalescingTrigger m_activeWindowCheck;
    bool m_activationPending = false;

    QHash<xcb_window_t, X11Windows::Window> m_clientWindows;
    std::optional<xcb_window_t> m_windowManager;
    qint32 m_frontmostPid = -1;
    // The application of the last activation, so a repeat of it is not another one.
    qint32 m_activatedPid = -1;
};
