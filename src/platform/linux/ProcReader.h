#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>
#include <unistd.h>

// Reads what Quorvane needs about processes from a /proc tree (the real one, or a fixture tree
// handed in by tests). Only processes of the given user are answered; everything read is
// bounded, and a process that vanishes or cannot be read gives nothing, never an error.
class ProcReader {
public:
    // procRoot stands for /proc, cgroupRoot for the cgroup2 mount (/sys/fs/cgroup).
    explicit ProcReader(QString procRoot = QStringLiteral("/proc"),
                        QString cgroupRoot = QStringLiteral("/sys/fs/cgroup"),
                        uid_t user = ::getuid());

    const QString& procRoot() const { return m_procRoot; }
    uid_t user() const { return m_user; }

    // Every pid under the root whose process belongs to the user, ascending. The owners it reads
    // also answer the ownership checks of the look-ups below until the next listing.
    QList<qint32> userPids() const;
    // The same, asking `knownOwner` first for each pid and reading the owner only where it has
    // no answer; the caller vouches that a pid it answers for is still the process it knew.
    QList<qint32> userPids(const std::function<std::optional<uid_t>(qint32)>& knownOwner) const;
    // The owner the last listing found for the pid, whoever it is.
    std::optional<uid_t> listedOwner(qint32 pid) const;

    // What stat says of a process, whoever owns it: a listing compares the start time (and the
    // name, which exec changes) with what it knew before it trusts a remembered owner.
    struct Stat {
        qint32 parent = 0;
        quint64 startTicks = 0;
        QByteArray comm;
    };
    std::optional<Stat> processStat(qint32 pid) const;

    // An ordinary running process of the user: not init, not kthreadd or a kernel thread, not
    // another user's. What a pid that a client merely claims (_NET_WM_PID) must at least be.
    bool isOrdinaryUserProcess(qint32 pid) const;

    // The owner's real uid; the other look-ups below answer only for the user's processes.
    std::optional<uid_t> uid(qint32 pid) const;
    std::optional<qint32> parentPid(qint32 pid) const;
    // The kernel's short name (comm), as the kernel reports it.
    std::optional<QString> comm(qint32 pid) const;
    // The executable's path, without the " (deleted)" the kernel appends to a replaced file.
    std::optional<QString> executablePath(qint32 pid) const;
    // The command line split at NULs; at most kMaxArguments arguments of kMaxArgumentLength bytes.
    std::optional<QStringList> arguments(qint32 pid) const;
    // One variable of the process's initial environment (read up to kMaxEnvironmentBytes).
    std::optional<QByteArray> environmentValue(qint32 pid, QByteArrayView name) const;
    // The login (audit) session the process belongs to; nothing when it was started outside
    // any login session (the kernel's "unset" value) or cannot be read.
    std::optional<quint32> loginSessionId(qint32 pid) const;
    // The unified (cgroup2) path, else the name=systemd hierarchy's path, e.g.
    // "/user.slice/user-1000.slice/user@1000.service/app.slice/app-firefox-1234.scope".
    std::optional<QString> cgroupPath(qint32 pid) const;
    // The pids listed in that cgroup's cgroup.procs, when the cgroup tree is readable.
    std::optional<QList<qint32>> cgroupPids(const QString& cgroupPath) const;
    // The Flatpak application ID from /proc/PID/root/.flatpak-info ([Application] name=).
    std::optional<QString> flatpakApplicationId(qint32 pid) const;
    // Start time in clock ticks since boot (stat field 22): the identity that tells a reused pid.
    std::optional<quint64> startTicks(qint32 pid) const;
    // Start time as a date: ticks / CLK_TCK after the boot time (btime) of <root>/stat.
    std::optional<QDateTime> startTime(qint32 pid) const;

    static constexpr int kMaxArguments = 64;
    static constexpr int kMaxArgumentLength = 4096;
    static constexpr qsizetype kMaxEnvironmentBytes = 256 * 1024;

private:
    std::optional<QByteArray> readFile(qint32 pid, const char* name, qsizetype maxBytes) const;
    std::optional<QByteArray> readUsersFile(qint32 pid, const char* name, qsizetype maxBytes) const;
    std::optional<qint64> statField(qint32 pid, int field) const;  // numbered as in proc(5)
    bool isUsers(qint32 pid) const;
    std::optional<qint64> bootTime() const;

    QString m_procRoot;
    QByteArray m_procRootPath;  // m_procRoot encoded once: every read starts from it
    QString m_cgroupRoot;
    uid_t m_user;
    mutable std::optional<qint64> m_bootTime;
    mutable QHash<qint32, uid_t> m_owners;  // as of the last userPids()
};
