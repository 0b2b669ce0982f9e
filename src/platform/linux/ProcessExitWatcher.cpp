#include "platform/linux/ProcessExitWatcher.h"

#include "platform/linux/ProcReader.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>

#include <sys/syscall.h>
#include <unistd.h>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434  // the same number on every architecture
#endif

ProcessExitWatcher::ProcessExitWatcher(const ProcReader& proc, QObject* parent)
    : QObject(parent), m_proc(proc) {}

ProcessExitWatcher::~ProcessExitWatcher() {
    for (Watch& watch : m_watched) {
        release(watch);
    }
}

void ProcessExitWatcher::release(Watch& watch) {
    if (watch.notifier != nullptr) {
        watch.notifier->setEnabled(false);
        watch.notifier->deleteLater();
        watch.notifier = nullptr;
    }
    if (watch.fd >= 0) {
        ::close(watch.fd);
        watch.fd = -1;
    }
}

void ProcessExitWatcher::reportExit(qint32 pid) {
    QMetaObject::invokeMethod(
        this, [this, pid] { Q_EMIT exited(pid); }, Qt::QueuedConnection);
}

void ProcessExitWatcher::unwatch(qint32 pid) {
    auto it = m_watched.find(pid);
    if (it != m_watched.end()) {
        release(*it);
        m_watched.erase(it);
    }
}

bool ProcessExitWatcher::watch(qint32 pid, const std::optional<QDateTime>& launchDate) {
    if (!m_available || pid <= 0) {
        return false;
    }
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0u));
    if (fd < 0 && errno == ENOSYS) {
        m_available = false;
        return false;
    }
    // The start time is read only once the pidfd holds the process, so both name the same one.
    quint64 ticks = 0;
    bool alive = false;
    if (fd >= 0) {
        if (const auto read = m_proc.startTicks(pid)) {
            ticks = *read;
            alive = true;
        }
    }
    const bool sameAsCaller = !launchDate || m_proc.startTime(pid) == launchDate;
    auto existing = m_watched.find(pid);
    if (existing != m_watched.end() && (!alive || existing->startTicks != ticks)) {
        // The process we watched is gone and its pid already reused (or gone too).
        release(*existing);
        m_watched.erase(existing);
        reportExit(pid);
        existing = m_watched.end();
    }
    if (!alive || !sameAsCaller) {
        if (fd >= 0) {
            ::close(fd);
        }
        if (existing == m_watched.end()) {
            reportExit(pid);  // the process the caller saw has ended
        }
        return false;
    }
    if (existing != m_watched.end()) {
        ::close(fd);
        return true;
    }
    Watch watch;
    watch.fd = fd;
    watch.startTicks = ticks;
    watch.notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(watch.notifier, &QSocketNotifier::activated, this, [this, pid] {
        unwatch(pid);
        Q_EMIT exited(pid);
    });
    m_watched.insert(pid, watch);
    return true;
}
