// The quorvane executable as a user starts it: on a headless desktop with a tray and a private
// session bus, a second start opens the first one's panel and exits; with no display at all it
// says why on stderr and exits 1.
#include "ExecutableUnderTest.h"
#include "X11Probe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {
bool ownsBusName() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.quorvane.Quorvane"));
}
}  // namespace

class ExecutableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The instances get a settings folder of their own (tint2, already running, keeps the
        // one it was started with), marked as started before: no introduction tour comes up a
        // second after start to take the focus from the panel under test.
        const QString config =
            qEnvironmentVariable("QUORVANE_TEST_TMP") + QStringLiteral("/config");
        QVERIFY(QDir().mkpath(config));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        ExecutableUnderTest::markIntroductionSeen();
    }

    void noDisplay() {
        QProcessEnvironment environment = ExecutableUnderTest::desktopEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess quorvane;
        quorvane.setProcessEnvironment(environment);
        quorvane.start(ExecutableUnderTest::path());
        QVERIFY(quorvane.waitForFinished(20000));
        QCOMPARE(quorvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quorvane.exitCode(), 1);
        QVERIFY(quorvane.readAllStandardError().contains("DISPLAY"));
    }

    void secondStartOpensThePanel() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QProcess first;
        QVERIFY(ExecutableUnderTest::startOnDesktop(first));
        QTRY_VERIFY_WITH_TIMEOUT(ownsBusName(), 20000);
        QVERIFY(!visibleWindowNamed(QStringLiteral("Quorvane")));

        QProcess second;
        second.setProcessEnvironment(ExecutableUnderTest::desktopEnvironment());
        second.start(ExecutableUnderTest::path());
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(QStringLiteral("Quorvane")), 20000);
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        QVERIFY(first.waitForFinished(20000));
    }

    // Ending signals take the normal way out: exit status 0 and the runtime files removed (with
    // no session bus the instance holds a lock file in the runtime folder, which only an orderly
    // exit removes).
    void endingSignalsQuitInOrder_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endingSignalsQuitInOrder() {
        QFETCH(int, signalNumber);
        QProcessEnvironment environment = ExecutableUnderTest::desktopEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        const QString lock =
            qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/quorvane.lock");
        QProcess quorvane;
        quorvane.setProcessEnvironment(environment);
        quorvane.setProcessChannelMode(QProcess::ForwardedChannels);
        quorvane.start(ExecutableUnderTest::path());
        QVERIFY(quorvane.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 20000);

        QCOMPARE(::kill(pid_t(quorvane.processId()), signalNumber), 0);
        QVERIFY(quorvane.waitForFinished(20000));
        QCOMPARE(quorvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quorvane.exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
    }
};

QTEST_GUILESS_MAIN(ExecutableTest)
#include "tst_executable.moc"
