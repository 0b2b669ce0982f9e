#pragma once

#include "platform/linux/CoalescingTrigger.h"
#include "platform/linux/LinuxApplications.h"
#include "tracking/Workspace.h"

#include <chrono>
#include <optional>

// What the workspace of every Linux session shares, whatever shows the windows: the application
// layer answers the list, launches, reveals, icons and web addresses, and window-list changes
// are taken together into refreshes. A subclass reads the windows from its display system, hands
// them to applications() in refresh(), and says which application is in front.
class LinuxWorkspace : public Workspace {
    Q_OBJECT

public:
    ~LinuxWorkspace() override;

    QList<RunningApplication> runningApplications() const override;
    void openApplication(const QUrl& bundleURL, LaunchCompletion completion) override;
    bool activateFileViewerSelecting(const QList<QUrl>& urls) override;
    QIcon iconForApplication(const QString& bundleIdentifier) const override;
    bool openURL(const QUrl& url) override;
    void refreshApplications() override;

    // One refresh at once when the last was longer ago, else one when this much has passed since
    // it: a storm of windows costs a few /proc scans a second instead of one per window.
    static constexpr std::chrono::milliseconds kMinRefreshGap{100};

protected:
    explicit LinuxWorkspace(LinuxApplications::WindowIconReader readWindowIcon = {},
                            QObject* parent = nullptr);

    LinuxApplications& applications() { return m_applications; }
    const LinuxApplications& applications() const { return m_applications; }

    // Asks for refresh(), coalesced with every other request until it runs.
    void scheduleRefresh();
    // Runs refresh() now, in place of any scheduled one.
    void refreshNow();
    // Drops a scheduled refresh: the window source has gone away.
    void cancelRefresh() { m_refresh.cancel(); }
    // Re-reads the windows, hands them on and rescans the applications.
    virtual void refresh() = 0;
    // Whether the application of a window that took the focus is to be announced: not while it
    // is not listed yet (a window that just appeared; with `mayWait` a refresh is asked for, which
    // settles it), never when it is this program's own panel or window. Either way what was in
    // front stays so, as on X11.
    bool isAnnounced(const std::optional<RunningApplication>& application, bool mayWait);
    // Announces the application in front, unless it is the one announced last (the same
    // process, or for an application without one the same bundle): a repeat is no activation.
    void announceActivation(const RunningApplication& application);

private:
    LinuxApplications m_applications;
    CoalescingTrigger m_refresh;
    std::optional<RunningApplication> m_activated;
};
