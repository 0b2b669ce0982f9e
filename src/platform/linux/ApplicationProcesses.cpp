#include "platform/linux/ApplicationProcesses.h"

#include "platform/linux/ApplicationMatcher.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/ProcReader.h"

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
                                           const ApplicationMatcher& matcher)
    : m_proc(proc), m_matcher(matcher) {}

ApplicationProcesses::Result ApplicationProcesses::scan(
    const QHash<qint32, WindowIdentity>& windows) const {
    QHash<qint32, Candidate> candidates;
    for (const qint32 pid : m_proc.userPids()) {
        const auto window = windows.constFind(pid);
        const std::optional<WindowIdentity> identity =
            window != windows.cend() ? std::optional(*window) : std::nullopt;
        auto entry = m_matcher.entryFor(pid, identity);
        const auto parent = m_proc.parentPid(pid);
        if (!parent) {
            continue;  // vanished meanwhile
        }
        if (identity || entry) {
            candidates.insert(pid, Candidate{*parent, std::move(entry)});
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
        const auto window = windows.constFind(it.key());
        auto application = m_matcher.runningApplication(
            it.key(), window != windows.cend() ? std::optional(*window) : std::nullopt, it->entry);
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
