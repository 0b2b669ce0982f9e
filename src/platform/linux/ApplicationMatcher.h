#pragma once

#include "platform/linux/DesktopEntry.h"
#include "platform/linux/WindowIdentity.h"
#include "tracking/RunningApplication.h"

#include <QDateTime>
#include <QString>

#include <optional>

#include <unistd.h>

class DesktopEntries;
class ProcReader;

// Decides which installed application a process is, and describes it as a RunningApplication.
// The matching order: Flatpak/Snap identity; the window's own identity (_GTK_APPLICATION_ID,
// _KDE_NET_WM_DESKTOP_FILE, WM_CLASS instance then class against StartupWMClass, then the same
// ignoring case, then against desktop IDs ignoring case); the systemd unit of its cgroup, which
// names only the unit's main process or a process running the entry's own program (a program
// started from a terminal is not the terminal); GIO_LAUNCHED_DESKTOP_FILE when
// GIO_LAUNCHED_DESKTOP_FILE_PID is this pid; its executable against TryExec/Exec, never for
// interpreters. Every text is sanitised.
class ApplicationMatcher {
public:
    ApplicationMatcher(const ProcReader& proc, const DesktopEntries& entries,
                       qint32 ownPid = ::getpid());

    // What /proc says about a process, which holds until it exits or runs another program:
    // everything entryFor and runningApplication need besides its windows.
    struct ProcessFacts {
        qint32 pid = 0;
        std::optional<DesktopEntry> packageEntry;  // Flatpak/Snap identity, before any window
        std::optional<DesktopEntry> processEntry;  // unit, launch environment, program
        // processEntry was decided by which processes share its systemd unit.
        bool dependsOnUnitMembers = false;
        // Read by describe(), for the processes that turn out to be applications.
        bool described = false;
        std::optional<QDateTime> launchDate;  // none: gone, or not the user's
        std::optional<QString> executable;
        std::optional<QString> comm;
    };
    // `cgroup` is the process's cgroup path when the caller has just read it.
    ProcessFacts processFacts(qint32 pid) const;
    ProcessFacts processFacts(qint32 pid, const std::optional<QString>& cgroup) const;
    void describe(ProcessFacts& facts) const;
    std::optional<DesktopEntry> entryFor(const ProcessFacts& facts,
                                         const std::optional<WindowIdentity>& windows) const;
    // The activation policy follows ActivationPolicyRule. Nothing for Quorvane's own processes,
    // which are never applications to track.
    std::optional<RunningApplication> runningApplication(
        const ProcessFacts& facts, const std::optional<WindowIdentity>& windows,
        const std::optional<DesktopEntry>& entry, bool seenWithOnlyAuxiliaryWindows = false) const;
    // Quorvane itself, its command-line client (a status bar's `quorvane front --follow` may run
    // from before it starts) or any other copy of its program: never an application to track.
    bool isOurs(qint32 pid, const std::optional<QString>& executable,
                const std::optional<DesktopEntry>& entry) const;
    // The desktop entries' revision the facts were matched against.
    quint64 entriesRevision() const;

    // The desktop entry of the process, if any. `windows` is absent for a windowless process.
    std::optional<DesktopEntry> entryFor(qint32 pid,
                                         const std::optional<WindowIdentity>& windows) const;

    // The full record; nothing when the process is gone or not the user's.
    std::optional<RunningApplication> runningApplication(
        qint32 pid, const std::optional<WindowIdentity>& windows) const;
    // The same, with the entry already found by entryFor (saves a second match).
    std::optional<RunningApplication> runningApplication(
        qint32 pid, const std::optional<WindowIdentity>& windows,
        const std::optional<DesktopEntry>& entry) const;

    // Plain text fit to show: invalid UTF-8 replaced, control characters removed, at most
    // kMaxNameLength characters.
    static QString sanitizedName(const QByteArray& utf8);
    static QString sanitizedName(const QString& text);
    static constexpr int kMaxNameLength = 256;

private:
    std::optional<DesktopEntry> byPackageIdentity(qint32 pid,
                                                  const std::optional<QString>& cgroup) const;
    std::optional<DesktopEntry> byWindow(const WindowIdentity& windows) const;
    std::optional<DesktopEntry> bySystemdUnit(qint32 pid, const std::optional<QString>& cgroup,
                                              const std::optional<QString>& program,
                                              bool& askedUnitMembers) const;
    std::optional<DesktopEntry> byLaunchEnvironment(qint32 pid) const;
    std::optional<QString> program(qint32 pid) const;
    bool isUnitMainProcess(qint32 pid, const QString& cgroup) const;

    const ProcReader& m_proc;
    const DesktopEntries& m_entries;
    qint32 m_ownPid;
    std::optional<QString> m_ownExecutable;
};
