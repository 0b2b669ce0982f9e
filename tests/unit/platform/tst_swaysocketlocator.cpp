// Which of the sockets in a runtime folder is taken for sway's IPC. Each "sway" here is a child
// process listening on a socket named as sway names its own, so the kernel reports it, not the
// test, as the listener; a sway that ended leaves its socket file behind, as a killed sway does.
#include "platform/wayland/SwaySocketLocator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct FakeSway {
    pid_t pid = -1;
    QString socket;
};

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(),
                std::min(std::size_t(encoded.size()), sizeof(address.sun_path) - 1));
    return address;
}

QString swaySocketName(qint64 pid) {
    return QStringLiteral("sway-ipc.%1.%2.sock").arg(::getuid()).arg(pid);
}
}  // namespace

class SwaySocketLocatorTest : public QObject {
    Q_OBJECT

private:
    // A process that listens on a socket in `folder` named for its own pid and lives until
    // stopped; pid -1 when it could not be made.
    FakeSway startSway(const QString& folder) {
        const QString binding = folder + QStringLiteral("/binding.sock");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(binding);
        int ready[2] = {-1, -1};
        if (fd < 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::pipe2(ready, O_CLOEXEC) != 0) {
            return {};
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only async-signal-safe calls in the child of a threaded process.
            ::listen(fd, 8);
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(fd);
        ::close(ready[1]);
        char byte = 0;
        const bool listening = pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!listening) {
            return {};
        }
        m_children.push_back(pid);
        FakeSway sway{pid, folder + u'/' + swaySocketName(pid)};
        if (::rename(QFile::encodeName(binding), QFile::encodeName(sway.socket)) != 0) {
            return {};
        }
        return sway;
    }

    // Ends one of the children and reaps it; its socket file stays, as a killed sway's does.
    void stop(pid_t pid) {
        if (std::erase(m_children, pid) > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    std::vector<pid_t> m_children;

private Q_SLOTS:
    void cleanup() {
        while (!m_children.empty()) {
            stop(m_children.back());
        }
    }

    void choosesTheLiveSwayOverAStaleOne() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const FakeSway dead = startSway(runtime.path());
        QVERIFY(dead.pid > 0);
        stop(dead.pid);
        QVERIFY(QFileInfo::exists(dead.socket));
        const FakeSway live = startSway(runtime.path());
        QVERIFY(live.pid > 0);

        // The Wayland socket's peer names the sway; without it, the one live sway is taken.
        QCOMPARE(SwaySocketLocator::locate(runtime.path(), live.pid), live.socket);
        QCOMPARE(SwaySocketLocator::locate(runtime.path(), std::nullopt), live.socket);
        QCOMPARE(SwaySocketLocator::listenerPid(QFile::encodeName(live.socket)), live.pid);
        QCOMPARE(SwaySocketLocator::locate(runtime.path(), dead.pid), QString());
        QCOMPARE(SwaySocketLocator::listenerPid(QFile::encodeName(dead.socket)), std::nullopt);

        // A second live sway: only the Wayland socket's peer can tell which one is ours.
        const FakeSway other = startSway(runtime.path());
        QVERIFY(other.pid > 0);
        QCOMPARE(SwaySocketLocator::locate(runtime.path(), other.pid), other.socket);
        QCOMPARE(SwaySocketLocator::locate(runtime.path(), live.pid), live.socket);
        QCOMPARE(SwaySocketLocator::locate(runtime.path(), std::nullopt), QString());

        stop(live.pid);
        stop(other.pid);
        QCOMPARE(SwaySocketLocator::locate(runtime.path(), std::nullopt), QString());
    }

    void refusesWhatIsNotSwaysOwnSocket_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named for another live process") << "impostor";
        QTest::newRow("a link to a live sway's socket") << "link";
        QTest::newRow("a regular file") << "file";
        QTest::newRow("a runtime folder open to others") << "open folder";
        QTest::newRow("a relative runtime folder") << "relative folder";
    }

    void refusesWhatIsNotSwaysOwnSocket() {
        QFETCH(QString, kind);
        QTemporaryDir runtime;
        QTemporaryDir elsewhere;
        QVERIFY(runtime.isValid() && elsewhere.isValid());
        // The sway the Wayland socket names, listening outside the runtime folder.
        const FakeSway sway = startSway(elsewhere.path());
        QVERIFY(sway.pid > 0);
        QString folder = runtime.path();
        const QString named = folder + u'/' + swaySocketName(sway.pid);

        if (kind == QLatin1String("impostor")) {
            // Another live process listens there under the name of ours.
            const FakeSway impostor = startSway(folder);
            QVERIFY(impostor.pid > 0);
            QVERIFY(QFile::rename(impostor.socket, named));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(sway.socket, named));
        } else if (kind == QLatin1String("file")) {
            QFile file(named);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QFile::rename(sway.socket, named));
            // The very socket is taken from a private folder: the refusal is the folder's.
            QCOMPARE(SwaySocketLocator::locate(folder, sway.pid), named);
            if (kind == QLatin1String("open folder")) {
                QVERIFY(::chmod(QFile::encodeName(folder), 0755) == 0);
            } else {
                QVERIFY(QDir::setCurrent(QFileInfo(folder).path()));
                folder = QFileInfo(folder).fileName();
            }
        }

        QCOMPARE(SwaySocketLocator::locate(folder, sway.pid), QString());
        QCOMPARE(SwaySocketLocator::locate(folder, std::nullopt), QString());
    }
};

QTEST_GUILESS_MAIN(SwaySocketLocatorTest)
#include "tst_swaysocketlocator.moc"
