#pragma once

#include "platform/linux/WindowIdentity.h"
#include "tracking/RunningApplication.h"

#include <QHash>
#include <QList>

class ApplicationMatcher;
class ProcReader;

// The application processes of the current user: a process that owns a managed top-level window
// or maps to a desktop entry, unless its parent is itself an application process with the same,
// present bundle identifier (a browser's helpers fold into the browser). One scan reads /proc
// once; processes that vanish meanwhile are skipped.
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

    ApplicationProcesses(const ProcReader& proc, const ApplicationMatcher& matcher);

    // `windows` maps each pid that owns managed top-level windows to what they say.
    Result scan(const QHash<qint32, WindowIdentity>& windows) const;

private:
    const ProcReader& m_proc;
    const ApplicationMatcher& m_matcher;
};
