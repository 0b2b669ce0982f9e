#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <optional>

class ProcReader;
class QSocketNotifier;

// Tells when watched processes end, through a pidfd per process (pidfd_open) read by a
// QSocketNotifier: no polling. exited(pid) comes once per watched process, on the main thread,
// also when the pid turns out to belong to another process already (start time compared at
// each watch). Where the kernel has no pidfd_open, watch() returns false and callers rely on
// their /proc rescans.
class ProcessExitWatcher : public QObject {
    Q_OBJECT

public:
    explicit ProcessExitWatcher(const ProcReader& proc, QObject* parent = nullptr);
    ~ProcessExitWatcher() override;

    // Starts (or keeps) watching pid. `launchDate` is the start time the caller saw for it; when
    // the process now under that pid started at another time, or is gone, exited(pid) follows
    // (queued). A pid already watched whose process was replaced is reported and re-watched.
    // False when nothing is watched (gone, or no pidfd support).
    bool watch(qint32 pid, const std::optional<QDateTime>& launchDate = std::nullopt);
    void unwatch(qint32 pid);
    bool isWatching(qint32 pid) const { return m_watched.contains(pid); }
    // False after pidfd_open answered ENOSYS: nothing can be watched.
    bool isAvailable() const { return m_available; }

Q_SIGNALS:
    void exited(qint32 pid);

private:
    struct Watch {
        int fd = -1;
        quint64 startTicks = 0;
        QSocketNotifier* notifier = nullptr;
    };
    void reportExit(qint32 pid);
    void release(Watch& watch);

    const ProcReader& m_proc;
    QHash<qint32, Watch> m_watched;
    bool m_available = true;
};
