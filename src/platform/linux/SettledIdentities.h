#pragma once

#include "tracking/RunningApplication.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>

// Decides which of the scanned application processes are published, and under which identity.
// A process is named best by its windows (an app id, a window class, the compositor's desktop
// file), and only by the desktop entry of its program while it has none; the tracking model
// tells running applications apart by pid alone, so what it is handed must not flicker between
// the two. So:
//  - a process first seen without a window waits (kGrace) for one before it is published under
//    its program's name, unless it was already running when the windows were first reported (at
//    the first settle that has them); nothing is published before that report;
//  - the identity a process had while it showed a window that names itself stays with it until
//    it exits, through gaps without windows and after its last one closed, when it stays listed;
//  - a published identity may still change (a windowless program that opens a window of
//    another application): IdentityHandover tells the tracking model.
// A process is known by its pid and start time, so a reused pid starts afresh.
class SettledIdentities {
public:
    using Clock = std::chrono::steady_clock;
    // Whether the process with this pid still runs and started at this time.
    using StillRuns = std::function<bool(qint32 pid, const std::optional<QDateTime>& launchDate)>;

    struct Scan {
        // The application processes as matched now, windows and all.
        QList<RunningApplication> applications;
        // The applications (by pid) with a window that names itself.
        QSet<qint32> windowed;
    };

    struct Outcome {
        QList<RunningApplication> applications;
        // When a process still waiting for a window is due to be published without one.
        std::optional<Clock::time_point> nextDeadline;
    };

    static constexpr std::chrono::milliseconds kGrace{1500};

    explicit SettledIdentities(StillRuns stillRuns);

    // Until the windows have been reported once, nothing is published.
    void setWindowsReported(bool reported) { m_windowsReported = reported; }
    bool windowsReported() const { return m_windowsReported; }

    Outcome settle(const Scan& scan, Clock::time_point now);

private:
    enum class Standing { Waiting, Published, Settled };
    struct Process {
        std::optional<QDateTime> launchDate;
        Standing standing = Standing::Waiting;
        // Seen before the windows were first reported: already running when we started.
        bool predatesReport = false;
        Clock::time_point firstSeen;
        RunningApplication published;
    };

    static void takeIdentity(RunningApplication& into, const RunningApplication& from);

    StillRuns m_stillRuns;
    bool m_windowsReported = true;
    bool m_settledWithWindows = false;
    QHash<qint32, Process> m_processes;
};
