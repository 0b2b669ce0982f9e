#pragma once

#include "platform/linux/ApplicationMatcher.h"
#include "platform/linux/WindowIdentity.h"
#include "tracking/RunningApplication.h"

#include <QHash>
#include <QList>

#include <QString>

#include <optional>

class ProcReader;
class SessionMembership;

// The application processes of the current user: a process that owns a managed top-level window
// or maps to a desktop entry, unless its parent is itself an application process with the same,
// present bundle identifier (a browser's helpers fold into the browser). One scan reads /proc
// once; processes that vanish meanwhile are skipped.
//
// A process is read in full only the first time a scan sees it: later scans read its stat, exe
// link and cgroup, and reuse what was found while its start time (a reused pid), name and
// program (an exec), cgroup (a move into a unit) and the desktop entries are unchanged, and,
// when its match depended on the other processes of its unit, while its parent and that unit's
// processes are too. Window identities are never kept: each scan applies the ones it is given,
// except that a process seen with only auxiliary windows (a panel's docks) is remembered as an
// accessory for as long as it runs. A process without windows on this display counts only when
// it belongs to this session (SessionMembership); one with windows here always does.
class ApplicationProcesses {
public:
    struct Result {
        // One record per application, in launch order (start time, then pid).
        QList<RunningApplication> applications;
        // Every folded helper's pid → the pid of the application it belongs to.
        QHash<qint32, qint32> foldedInto;

        // The pid of the application this process counts for, or -1.
        qint32 applicationPid(qint32 pid) const;
    };

    // Without `session`, every windowless process of the user counts (a /proc fixture that
    // stands for one session).
    ApplicationProcesses(const ProcReader& proc, const ApplicationMatcher& matcher,
                         const SessionMembership* session = nullptr);

    // `windows` maps each pid that owns managed top-level windows to what they say.
    Result scan(const QHash<qint32, WindowIdentity>& windows) const;

private:
    struct Known {
        quint64 startTicks = 0;
        QByteArray comm;
        uid_t uid = 0;
        qint32 parent = 0;
        std::optional<QString> executable;  // the user's processes only, as the next three
        std::optional<QString> cgroup;
        std::optional<ApplicationMatcher::ProcessFacts> facts;
        std::optional<bool> inSession;  // asked once, for a windowless candidate
        bool seenWithOnlyAuxiliaryWindows = false;
    };
    using UnitMembers = QHash<QString, QList<std::pair<qint32, quint64>>>;

    // The user's pids, with m_known brought up to date (facts that no longer hold dropped).
    QList<qint32> refreshKnown() const;

    const ProcReader& m_proc;
    const ApplicationMatcher& m_matcher;
    const SessionMembership* m_session;
    mutable QHash<qint32, Known> m_known;
    mutable UnitMembers m_unitMembers;  // cgroup → its user processes, as of the last scan
    mutable std::optional<quint64> m_entriesRevision;
};
