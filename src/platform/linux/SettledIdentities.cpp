#include "platform/linux/SettledIdentities.h"

#include <algorithm>
#include <limits>

SettledIdentities::SettledIdentities(StillRuns stillRuns) : m_stillRuns(std::move(stillRuns)) {}

void SettledIdentities::takeIdentity(RunningApplication& into, const RunningApplication& from) {
    into.bundleIdentifier = from.bundleIdentifier;
    into.bundleURL = from.bundleURL;
    into.localizedName = from.localizedName;
    into.icon = from.icon;
}

SettledIdentities::Outcome SettledIdentities::settle(const Scan& scan, Clock::time_point now) {
    Outcome outcome;
    QHash<qint32, Process> next;
    next.reserve(m_processes.size());
    for (const RunningApplication& application : scan.applications) {
        const qint32 pid = application.processIdentifier;
        if (pid < 0) {
            // A window of no known process: its window is all there is to name it by.
            outcome.applications.append(application);
            continue;
        }
        Process process;
        const auto known = m_processes.constFind(pid);
        const bool sameProcess =
            known != m_processes.cend() && known->launchDate == application.launchDate;
        if (sameProcess) {
            process = *known;
        } else {
            process.launchDate = application.launchDate;
            process.firstSeen = now;
            // Already running when we started: its windows, if any, were in the first report.
            process.predatesReport = !m_windowsReported || !m_settledWithWindows;
        }
        RunningApplication shown = application;
        if (process.standing == Standing::Settled) {
            takeIdentity(shown, process.published);
        } else if (m_windowsReported && scan.windowed.contains(pid)) {
            process.standing = Standing::Settled;
        } else if (process.standing == Standing::Waiting && m_windowsReported &&
                   (process.predatesReport || now >= process.firstSeen + kGrace)) {
            process.standing = Standing::Published;
        }
        if (process.standing == Standing::Waiting) {
            if (m_windowsReported) {
                const Clock::time_point due = process.firstSeen + kGrace;
                outcome.nextDeadline =
                    outcome.nextDeadline ? std::min(*outcome.nextDeadline, due) : due;
            }
            next.insert(pid, process);
            continue;
        }
        process.published = shown;
        next.insert(pid, process);
        outcome.applications.append(shown);
    }

    // A process named by its windows stays what it was after they closed, as long as it runs,
    // also when nothing else would make it an application now.
    bool keptAny = false;
    for (auto it = m_processes.cbegin(); it != m_processes.cend(); ++it) {
        if (it->standing != Standing::Settled || next.contains(it.key()) ||
            !m_stillRuns(it.key(), it->launchDate)) {
            continue;
        }
        next.insert(it.key(), *it);
        outcome.applications.append(it->published);
        keptAny = true;
    }
    if (keptAny) {
        const auto launched = [](const RunningApplication& application) {
            return application.launchDate ? application.launchDate->toMSecsSinceEpoch()
                                          : std::numeric_limits<qint64>::max();
        };
        std::stable_sort(outcome.applications.begin(), outcome.applications.end(),
                         [&launched](const RunningApplication& a, const RunningApplication& b) {
                             return launched(a) < launched(b);
                         });
    }
    m_processes = std::move(next);
    m_settledWithWindows = m_settledWithWindows || m_windowsReported;
    return outcome;
}
