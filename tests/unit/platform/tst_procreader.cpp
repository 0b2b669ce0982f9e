#include "platform/linux/ProcReader.h"

#include "ProcFixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>
#include <sys/types.h>

class ProcReaderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    ProcFixture fixture(const QString& name) { return ProcFixture(m_dir.filePath(name)); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void startTimeIsReadAfterTheLastParenthesis_data() {
        QTest::addColumn<QByteArray>("comm");
        QTest::newRow("plain") << QByteArray("firefox");
        QTest::newRow("spaces") << QByteArray("Web Content");
        QTest::newRow("parentheses and spaces") << QByteArray("a) 9 9 (b) S 7");
    }
    void startTimeIsReadAfterTheLastParenthesis() {
        QFETCH(QByteArray, comm);
        ProcFixture proc = fixture(QString::fromLatin1(QTest::currentDataTag()));
        proc.add({.pid = 4242, .parent = 77, .comm = comm, .startTicks = 12345});
        const ProcReader reader(proc.procRoot(), proc.cgroupRoot());

        QCOMPARE(reader.startTicks(4242), std::optional<quint64>(12345));
        QCOMPARE(reader.parentPid(4242), std::optional<qint32>(77));
        QCOMPARE(reader.comm(4242), std::optional<QString>(QString::fromUtf8(comm)));
        const auto stat = reader.processStat(4242);
        QVERIFY(stat);
        QCOMPARE(stat->parent, 77);
        QCOMPARE(stat->startTicks, quint64(12345));
        QCOMPARE(stat->comm, comm);
        // btime 1700000000 (2023-11-14 22:13:20 UTC) + 12345 ticks of 1/100 s = 123.45 s.
        QCOMPARE(::sysconf(_SC_CLK_TCK), 100L);
        QCOMPARE(reader.startTime(4242),
                 std::optional(
                     QDateTime(QDate(2023, 11, 14), QTime(22, 15, 23, 450), QTimeZone::utc())));
    }

    void readsTheFilesOfAProcess() {
        ProcFixture proc = fixture(QStringLiteral("files"));
        proc.add({.pid = 10,
                  .exe = QStringLiteral("/usr/lib/firefox/firefox (deleted)"),
                  .arguments = {"/usr/lib/firefox/firefox", "-contentproc", ""},
                  .environment = {"GIO_LAUNCHED_DESKTOP_FILE_PID=10", "HOME=/home/u",
                                  "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/a=b.desktop"},
                  .cgroup = QStringLiteral("/user.slice/app.slice/app-gnome-firefox-9.scope")});
        const ProcReader reader(proc.procRoot(), proc.cgroupRoot());

        QCOMPARE(reader.executablePath(10),
                 std::optional<QString>(QStringLiteral("/usr/lib/firefox/firefox")));
        QCOMPARE(reader.arguments(10),
                 std::optional(QStringList{QStringLiteral("/usr/lib/firefox/firefox"),
                                           QStringLiteral("-contentproc"), QString()}));
        // A longer name sharing the prefix is not the variable asked for.
        QCOMPARE(reader.environmentValue(10, "GIO_LAUNCHED_DESKTOP_FILE"),
                 std::optional<QByteArray>("/usr/share/applications/a=b.desktop"));
        QCOMPARE(reader.environmentValue(10, "GIO_LAUNCHED_DESKTOP_FILE_PID"),
                 std::optional<QByteArray>("10"));
        QCOMPARE(reader.environmentValue(10, "DISPLAY"), std::nullopt);
        QCOMPARE(reader.cgroupPath(10), std::optional<QString>(QStringLiteral(
                                            "/user.slice/app.slice/app-gnome-firefox-9.scope")));
        QCOMPARE(
            reader.cgroupPids(QStringLiteral("/user.slice/app.slice/app-gnome-firefox-9.scope")),
            std::optional(QList<qint32>{10}));
        QCOMPARE(reader.cgroupPids(QStringLiteral("/user.slice/../../etc")), std::nullopt);
    }

    void argumentsAreCapped() {
        ProcFixture proc = fixture(QStringLiteral("capped"));
        QList<QByteArray> many(500, QByteArray(10000, 'x'));
        proc.add({.pid = 11, .arguments = many});
        const ProcReader reader(proc.procRoot(), proc.cgroupRoot());

        const auto arguments = reader.arguments(11);
        QVERIFY(arguments);
        QVERIFY(arguments->size() <= ProcReader::kMaxArguments);
        QCOMPARE(arguments->first().size(), ProcReader::kMaxArgumentLength);
    }

    void hybridHierarchyNamesTheSystemdPath() {
        ProcFixture proc = fixture(QStringLiteral("hybrid"));
        proc.add({.pid = 12});
        ProcFixture::write(proc.procRoot() + QStringLiteral("/12/cgroup"),
                           "12:pids:/\n1:name=systemd:/user.slice/app-foo-3.scope\n0::/\n");
        const ProcReader reader(proc.procRoot(), proc.cgroupRoot());
        QCOMPARE(reader.cgroupPath(12),
                 std::optional<QString>(QStringLiteral("/user.slice/app-foo-3.scope")));
        // Its members are listed in systemd's own hierarchy beside the unified one.
        QVERIFY(QDir().mkpath(proc.cgroupRoot() +
                              QStringLiteral("/systemd/user.slice/app-foo-3.scope")));
        ProcFixture::write(
            proc.cgroupRoot() + QStringLiteral("/systemd/user.slice/app-foo-3.scope/cgroup.procs"),
            "12\n13\n");
        QCOMPARE(reader.cgroupPids(QStringLiteral("/user.slice/app-foo-3.scope")),
                 std::optional(QList<qint32>{12, 13}));
    }

    void onlyTheUsersProcessesAnswer() {
        ProcFixture proc = fixture(QStringLiteral("users"));
        proc.add({.pid = 1, .uid = 0});
        proc.add({.pid = 30, .uid = 4000});
        proc.add({.pid = 31, .uid = 4001});
        proc.add({.pid = 200, .uid = 4000});
        QDir().mkpath(proc.procRoot() + QStringLiteral("/self"));
        QDir().mkpath(proc.procRoot() + QStringLiteral("/sys"));
        // Listed, then gone before its files were read.
        QDir().mkpath(proc.procRoot() + QStringLiteral("/55"));
        const ProcReader reader(proc.procRoot(), proc.cgroupRoot(), 4000);

        QCOMPARE(reader.userPids(), (QList<qint32>{30, 200}));
        QCOMPARE(reader.comm(31), std::nullopt);
        QCOMPARE(reader.startTime(31), std::nullopt);
        for (const qint32 gone : {55, 77}) {
            QCOMPARE(reader.uid(gone), std::nullopt);
            QCOMPARE(reader.parentPid(gone), std::nullopt);
            QCOMPARE(reader.executablePath(gone), std::nullopt);
            QCOMPARE(reader.arguments(gone), std::nullopt);
            QCOMPARE(reader.cgroupPath(gone), std::nullopt);
            QCOMPARE(reader.startTime(gone), std::nullopt);
            QCOMPARE(reader.flatpakApplicationId(gone), std::nullopt);
        }
    }

    // What a window's own _NET_WM_PID may name: an ordinary process of the user.
    void ordinaryUserProcesses_data() {
        QTest::addColumn<qint32>("pid");
        QTest::addColumn<bool>("ordinary");
        QTest::newRow("init") << 1 << false;
        QTest::newRow("kthreadd") << 2 << false;
        QTest::newRow("a kernel thread") << 40 << false;
        QTest::newRow("another user's") << 41 << false;
        QTest::newRow("the user's") << 42 << true;
        QTest::newRow("gone") << 43 << false;
    }
    void ordinaryUserProcesses() {
        QFETCH(qint32, pid);
        QFETCH(bool, ordinary);
        ProcFixture proc = fixture(QStringLiteral("ordinary"));
        proc.add({.pid = 1, .parent = 0, .uid = 4000});
        proc.add({.pid = 2, .parent = 0, .uid = 4000});
        proc.add({.pid = 40, .parent = 2, .uid = 4000});
        proc.add({.pid = 41, .uid = 4001});
        proc.add({.pid = 42, .uid = 4000});
        const ProcReader reader(proc.procRoot(), proc.cgroupRoot(), 4000);
        QCOMPARE(reader.isOrdinaryUserProcess(pid), ordinary);
    }

    void flatpakInfoIsReadSafely_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<std::optional<QString>>("expected");
        const QByteArray info =
            "[Application]\nname=org.gnome.Maps\nruntime=runtime/x\n"
            "[Instance]\nname=evil\n";
        QTest::newRow("regular file")
            << "file" << info << std::optional<QString>(QStringLiteral("org.gnome.Maps"));
        QTest::newRow("link") << "link" << info << std::optional<QString>();
        QTest::newRow("fifo") << "fifo" << QByteArray() << std::optional<QString>();
        QTest::newRow("not an ID")
            << "file" << QByteArray("[Application]\nname=../../x y\n") << std::optional<QString>();
        QTest::newRow("no section")
            << "file" << QByteArray("name=org.gnome.Maps\n") << std::optional<QString>();
    }
    void flatpakInfoIsReadSafely() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(std::optional<QString>, expected);
        ProcFixture proc =
            fixture(QStringLiteral("flatpak-") + QString::fromLatin1(QTest::currentDataTag()));
        proc.add({.pid = 40});
        const QString root = proc.procRoot() + QStringLiteral("/40/root");
        QDir().mkpath(root);
        const QString info = root + QStringLiteral("/.flatpak-info");
        if (kind == u"file") {
            ProcFixture::write(info, content);
        } else if (kind == u"link") {
            ProcFixture::write(root + QStringLiteral("/elsewhere"), content);
            QFile::link(root + QStringLiteral("/elsewhere"), info);
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(info).constData(), 0600), 0);
        }
        const ProcReader reader(proc.procRoot(), proc.cgroupRoot());
        QCOMPARE(reader.flatpakApplicationId(40), expected);
    }

    void readsTheRealProcessTable() {
        const ProcReader reader;
        const qint32 self = qint32(::getpid());
        QVERIFY(reader.userPids().contains(self));
        QCOMPARE(reader.parentPid(self), std::optional<qint32>(qint32(::getppid())));
        QCOMPARE(
            reader.executablePath(self),
            std::optional(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()));
        const auto started = reader.startTime(self);
        QVERIFY(started);
        QVERIFY(qAbs(started->secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }
};

QTEST_GUILESS_MAIN(ProcReaderTest)
#include "tst_procreader.moc"
