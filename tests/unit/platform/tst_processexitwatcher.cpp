#include "platform/linux/ProcessExitWatcher.h"

#include "platform/linux/ProcReader.h"

#include "ProcFixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

class ProcessExitWatcherTest : public QObject {
    Q_OBJECT

private:
    static bool startSleeper(QProcess& process) {
        process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        return process.waitForStarted(5000);
    }

private Q_SLOTS:
    void reportsTheExitOfARealProcess() {
        QProcess child;
        QVERIFY(startSleeper(child));
        const qint32 pid = qint32(child.processId());
        const ProcReader proc;
        ProcessExitWatcher watcher(proc);
        QSignalSpy exited(&watcher, &ProcessExitWatcher::exited);

        QVERIFY(watcher.watch(pid, proc.startTime(pid)));
        QVERIFY(watcher.isWatching(pid));
        QVERIFY(watcher.watch(pid));  // watching again changes nothing
        QVERIFY(!exited.wait(50));

        child.kill();
        QVERIFY(exited.wait(5000));
        QCOMPARE(exited.size(), 1);
        QCOMPARE(exited.at(0).at(0).value<qint32>(), pid);
        QVERIFY(!watcher.isWatching(pid));
        QTRY_COMPARE(child.state(), QProcess::NotRunning);
    }

    void aProcessGoneBeforeWatchingIsReported() {
        QProcess child;
        QVERIFY(startSleeper(child));
        const qint32 pid = qint32(child.processId());
        const ProcReader proc;
        const auto started = proc.startTime(pid);
        child.kill();
        QVERIFY(child.waitForFinished(5000));  // reaped: the pid names nothing now

        ProcessExitWatcher watcher(proc);
        QSignalSpy exited(&watcher, &ProcessExitWatcher::exited);
        QVERIFY(!watcher.watch(pid, started));
        QVERIFY(exited.wait(5000));
        QCOMPARE(exited.at(0).at(0).value<qint32>(), pid);
    }

    void aReusedPidIsTheEndOfTheProcessSeenBefore() {
        QProcess child;
        QVERIFY(startSleeper(child));
        const qint32 pid = qint32(child.processId());
        const ProcReader realProc;
        ProcessExitWatcher realWatcher(realProc);
        QSignalSpy realExited(&realWatcher, &ProcessExitWatcher::exited);
        // The caller saw another process under this pid: a different start time.
        QVERIFY(!realWatcher.watch(pid, realProc.startTime(pid)->addSecs(-60)));
        QVERIFY(realExited.wait(5000));

        // A fixture tree says what start time the pid has, while the pidfd holds the real child.
        QTemporaryDir dir;
        ProcFixture fixture(dir.path());
        fixture.add({.pid = pid, .startTicks = 100});
        const ProcReader proc(fixture.procRoot(), fixture.cgroupRoot());
        ProcessExitWatcher watcher(proc);
        QSignalSpy exited(&watcher, &ProcessExitWatcher::exited);
        QVERIFY(watcher.watch(pid));

        fixture.add({.pid = pid, .startTicks = 200});  // the pid now names a newer process
        QVERIFY(watcher.watch(pid));
        QVERIFY(exited.wait(5000));
        QCOMPARE(exited.size(), 1);
        QVERIFY(watcher.isWatching(pid));  // the new process is watched in its place
        child.kill();
        QTRY_COMPARE(child.state(), QProcess::NotRunning);
    }

    void withoutPidfdNothingIsWatched() {
        // A child whose kernel, as far as it can tell, has no pidfd_open (a seccomp filter
        // answers ENOSYS, as an old kernel or a strict sandbox does).
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            sock_fprog program{sizeof(filter) / sizeof(filter[0]), filter};
            if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
                ::_exit(2);
            }
            const ProcReader proc;
            ProcessExitWatcher watcher(proc);
            const bool watched = watcher.watch(qint32(::getppid()));
            ::_exit(!watched && !watcher.isAvailable() && !watcher.isWatching(::getppid()) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2) {
            QSKIP("seccomp filters are refused here");
        }
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(ProcessExitWatcherTest)
#include "tst_processexitwatcher.moc"
