#pragma once

#include "platform/linux/ApplicationMatcher.h"
#include "platform/linux/ApplicationProcesses.h"
#include "platform/linux/CoalescingTrigger.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/DesktopLauncher.h"
#include "platform/linux/FileManagerReveal.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/ProcessExitWatcher.h"
#include "platform/linux/SessionMembership.h"
#include "platform/linux/SettledIdentities.h"
#include "platform/linux/SystemdUserUnits.h"
#include "platform/linux/TrayItemRegistrations.h"
#include "platform/linux/WindowFacts.h"
#include "tracking/RunningApplication.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// The user's running applications on a Linux desktop, whatever shows their windows: /proc,
// desktop entries, matching, helper folding, settled identities, exit watching, systemd units,
// launching, reveal and icons. A workspace hands in the managed top-level windows (setWindows)
// and asks for a rescan when they changed; one whose windows arrive later than it starts says so
// (expectWindowReport), and nothing is announced before they did or kWindowReportTimeout passed.
// A process whose identity changed is announced as the quit of the old one, then the launch of
// the new (IdentityHandover). Quorvane's own processes are never listed. Processes that exit,
// units that come and go, tray items that are registered or removed and installed entries that
// change update the list by themselves, through one rescan per kMinRescanGap at most, however
// many arrive. Nothing looks at /proc on a timer: a windowless application that none of these
// reveal is found at the next rescan anyone asks for. Every change of the list is announced
// whole (applicationsChanged); a rescan that finds the same list announces nothing. Main thread
// only.
class LinuxApplications : public QObject {
    Q_OBJECT

public:
    // Reads a window's icon (largest up to 256 px), asked only for applications whose desktop
    // entry gives none; a null image when the window has none. Each window is asked once.
    using WindowIconReader = std::function<QImage(quint64 windowId)>;
    using LaunchCompletion = DesktopLauncher::Completion;

    explicit LinuxApplications(WindowIconReader readWindowIcon = {}, QObject* parent = nullptr);
    ~LinuxApplications() override;

    // The managed top-level windows as they are now. Takes effect at the next rescan; what was
    // kept for a window no longer among them (its icon) is let go at once.
    void setWindows(const QList<WindowFacts>& windows);
    // The windows are on their way: announce nothing until windowsReported().
    void expectWindowReport();
    // The windows handed in are whole: applications waiting for them are announced at the next
    // rescan (the caller's).
    void windowsReported();
    bool windowsAreReported() const { return m_identities.windowsReported(); }
    // Scans the application processes with the current windows; announces the list when it
    // differs, then the exits seen since the last scan. True when the list changed. Takes the
    // place of a coalesced rescan that was due.
    bool rescan();

    // One record per application, in launch order.
    const QList<RunningApplication>& applications() const { return m_scan.applications; }
    // The pid of the application this process counts for (itself, or the application a helper
    // folds into), or -1 when none.
    qint32 applicationPid(qint32 pid) const;
    // The application with exactly this pid.
    std::optional<RunningApplication> application(qint32 pid) const;
    // The application a window counts for, as of the last rescan: its process's, or for a window
    // whose process is not known the application its identity names. A window of no known
    // process that matches no application process is an application of its own (pid -1), named
    // by its desktop entry or, without one, by its app id; no process exit ever stops it.
    std::optional<RunningApplication> applicationOfWindow(quint64 windowId) const;

    // Launches the desktop entry of a bundle URL this class reported (reduced to its ID first).
    void launch(const QUrl& bundleURL, LaunchCompletion completion);
    // Shows the files in the file manager; false when nothing could show them.
    bool reveal(const QList<QUrl>& urls) const;
    // The installed application's icon, or the generic application icon.
    QIcon iconForApplication(const QString& bundleIdentifier) const;
    // Opens a web address with the default handler; false when none took it.
    bool openURL(const QUrl& url) const;

    static constexpr std::chrono::milliseconds kMinRescanGap{100};
    // Longer than a KWin script's first report takes with its one retry.
    static constexpr std::chrono::milliseconds kWindowReportTimeout{5000};

Q_SIGNALS:
    void applicationsChanged(const QList<RunningApplication>& applications);
    // An application process ended; the list without it was announced just before (or had
    // already been, when a rescan found it gone before its exit was reported).
    void applicationExited(qint32 pid);

private:
    QHash<qint32, WindowIdentity> windowIdentities() const;
    void addWindowsWithoutProcess(ApplicationProcesses::Result& scan);
    void addWindowIcons(ApplicationProcesses::Result& scan);
    QSet<qint32> windowedApplications(const ApplicationProcesses::Result& scan) const;
    void settleLater(const std::optional<SettledIdentities::Clock::time_point>& due);
    void watchExits();
    void handleExit(qint32 pid);

    WindowIconReader m_readWindowIcon;
    ProcReader m_proc;
    DesktopEntries m_entries;
    ApplicationMatcher m_matcher;
    SessionMembership m_session;
    ApplicationProcesses m_processes;
    ProcessExitWatcher m_exitWatcher;
    SystemdUserUnits m_units;
    TrayItemRegistrations m_trayItems;
    DesktopLauncher m_launcher;
    FileManagerReveal m_reveal;
    SettledIdentities m_identities;
    // Runs a rescan when an application waiting for its window is due, or the window report is.
    QTimer m_settleTimer;
    QTimer m_windowReportTimer;
    CoalescingTrigger m_rescanSoon;

    QList<WindowFacts> m_windows;
    QHash<quint64, QImage> m_windowIcons;
    // Each window without a known process → the bundle identifier it was matched to.
    QHash<quint64, QString> m_windowsWithoutProcess;
    QSet<qint32> m_watchedPids;
    QList<qint32> m_exitedPids;  // reported since the last rescan
    ApplicationProcesses::Result m_scan;
};
