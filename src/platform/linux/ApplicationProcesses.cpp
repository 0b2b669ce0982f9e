#include "platform/linux/ApplicationProcesses.h"

#include "platform/linux/ActivationPolicyRule.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/SessionMembership.h"

#include <algorithm>

namespace {
struct Candidate {
    qint32 parent = 0;
    std::optional<DesktopEntry> entry;
};
}  // namespace

qint32 ApplicationProcesses::Result::applicationPid(qint32 pid) const {
    if (const auto it = foldedInto.constFind(pid); it != foldedInto.cend()) {
        return *it;
    }
    const bool isApplication =
        std::any_of(applications.cbegin(), applications.cend(),
                    [pid](const RunningApplication& app) { return app.processIdentifier == pid; });
    return isApplication ? pid : -1;
}

ApplicationProcesses::ApplicationProcesses(const ProcReader& proc,
                                           const ApplicationMatcher& matcher,
                                           const SessionMembership* session)
    : m_proc(proc), m_matcher(matcher), m_session(session) {}

QList<qint32> ApplicationProcesses::refreshKnown() const {
    if (m_entriesRevision != m_matcher.entriesRevision()) {
        m_known.clear();  // a new or changed entry may match what matched nothing before
        m_entriesRevision = m_matcher.entriesRevision();
    }
    QHash<qint32, ProcReader::Stat> stats;
    m_proc.userPids([&](qint32 pid) -> std::optional<uid_t> {
        auto stat = m_proc.processStat(pid);
        if (!stat) {
            return std::nullopt;
        }
        const auto known = m_known.constFind(pid);
        const bool same = known != m_known.cend() && known->startTicks == stat->startTicks &&
                          known->comm == stat->comm;
        stats.emplace(pid, std::move(*stat));
        return same ? std::optional(known->uid) : std::nullopt;
    });

    QHash<qint32, Known> current;
    QList<qint32> pids;
    UnitMembers members;
    for (auto it = stats.cbegin(); it != stats.cend(); ++it) {
        const auto owner = m_proc.listedOwner(it.key());
        if (!owner) {
            continue;  // vanished meanwhile
        }
        Known now{it->startTicks, it->comm, *owner, it->parent, {}, {}, {}, {}, false};
        if (*owner == m_proc.user()) {
            pids.append(it.key());
            now.executable = m_proc.executablePath(it.key());
            now.cgroup = m_proc.cgroupPath(it.key());
            if (now.cgroup) {
                members[*now.cgroup].append({it.key(), it->startTicks});
            }
        }
        current.emplace(it.key(), std::move(now));
    }
    std::sort(pids.begin(), pids.end());
    for (auto& list : members) {
        std::sort(list.begin(), list.end());
    }

    for (auto it = current.begin(); it != current.end(); ++it) {
        const auto before = m_known.constFind(it.key());
        if (before != m_known.cend() && before->startTicks == it->startTicks &&
            before->comm == it->comm && before->uid == it->uid) {
            it->seenWithOnlyAuxiliaryWindows = before->seenWithOnlyAuxiliaryWindows;
        }
        if (before == m_known.cend() || !before->facts || before->startTicks != it->startTicks ||
            before->comm != it->comm || before->uid != it->uid ||
            before->executable != it->executable || before->cgroup != it->cgroup) {
            continue;
        }
        // Which member of a unit is its main process changes when one leaves or is reparented.
        if (before->facts->dependsOnUnitMembers &&
            (before->parent != it->parent || m_unitMembers.value(it->cgroup.value_or(QString())) !=
                                                 members.value(it->cgroup.value_or(QString())))) {
            continue;
        }
        it->facts = before->facts;
        it->inSession = before->inSession;
    }
    m_known = std::move(current);
    m_unitMembers = std::move(members);
    return pids;
}

ApplicationProcesses::Result ApplicationProcesses::scan(
    const QHash<qint32, WindowIdentity>& windows) const {
    QHash<qint32, Candidate> candidates;
    for (const qint32 pid : refreshKnown()) {
        Known& known = m_known[pid];
        if (!known.facts) {
            known.facts = m_matcher.processFacts(pid, known.cgroup);
        }
        const auto window = windows.constFind(pid);
        const std::optional<WindowIdentity> identity =
            window != windows.cend() ? std::optional(*window) : std::nullopt;
        if (identity) {
            known.seenWithOnlyAuxiliaryWindows = !ActivationPolicyRule::hasTaskbarWindow(*identity);
        }
        auto entry = m_matcher.entryFor(*known.facts, identity);
        if (!identity && entry && m_session) {
            if (!known.inSession) {
                known.inSession = m_session->contains(pid, known.cgroup);
            }
            if (!*known.inSession) {
                continue;  // another session's, with no window on this display
            }
        }
        // Ours are left out before helpers fold: what Quorvane starts is not Quorvane.
        if ((identity || entry) && !m_matcher.isOurs(pid, known.executable, entry)) {
            candidates.insert(pid, Candidate{known.parent, std::move(entry)});
        }
    }

    // A helper whose parent is an application process with the same identifier belongs to it;
    // the chain is followed so a browser's grandchildren reach the browser.
    auto sameApplicationParent = [&](qint32 pid) -> std::optional<qint32> {
        const Candidate& candidate = candidates[pid];
        const auto parent = candidates.constFind(candidate.parent);
        if (!candidate.entry || parent == candidates.cend() || !parent->entry ||
            parent->entry->id != candidate.entry->id || candidate.parent == pid) {
            return std::nullopt;
        }
        return candidate.parent;
    };

    Result result;
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it) {
        qint32 owner = it.key();
        int depth = 0;  // a pid loop cannot exist, but a fixture tree could describe one
        while (const auto parent = sameApplicationParent(owner)) {
            owner = *parent;
            if (++depth > candidates.size()) {
                break;
            }
        }
        if (owner != it.key()) {
            result.foldedInto.insert(it.key(), owner);
            continue;
        }
        ApplicationMatcher::ProcessFacts& facts = *m_known[it.key()].facts;
        if (!facts.described) {
            m_matcher.describe(facts);
        }
        const auto window = windows.constFind(it.key());
        auto application = m_matcher.runningApplication(
            facts, window != windows.cend() ? std::optional(*window) : std::nullopt, it->entry,
            m_known[it.key()].seenWithOnlyAuxiliaryWindows);
        if (application) {
            result.applications.append(std::move(*application));
        }
    }
    std::sort(result.applications.begin(), result.applications.end(),
              [](const RunningApplication& a, const RunningApplication& b) {
                  if (a.launchDate != b.launchDate) {
                      return a.launchDate < b.launchDate;
                  }
                  return a.processIdentifier < b.processIdentifier;
              });
    return result;
}
