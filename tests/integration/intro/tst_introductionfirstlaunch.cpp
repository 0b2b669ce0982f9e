// The quorvane executable on a headless desktop with a fresh user's settings: the tour appears
// about a second after the first start, and never at the second.
#include "ExecutableUnderTest.h"
#include "X11Probe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {
const QString kTourTitle = QStringLiteral("Welcome to Quorvane");

bool ownsBusName() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.quorvane.Quorvane"));
}

QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quorvane/quorvane.conf");
}

void start(QProcess& process) {
    process.setProcessEnvironment(ExecutableUnderTest::desktopEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(ExecutableUnderTest::path());
}

void stop(QProcess& process) {
    process.terminate();
    QVERIFY(process.waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!ownsBusName(), 20000);
}
}  // namespace

class IntroductionFirstLaunchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tourAtTheFirstStartOnly() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(!QFile::exists(settingsFile()));

        QElapsedTimer sinceStart;
        QProcess first;
        sinceStart.start();
        start(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(kTourTitle), 20000);
        const qint64 shownAfter = sinceStart.elapsed();
        qInfo("the tour appeared %lld ms after the first start", shownAfter);
        // Scheduled a second after start-up, never earlier.
        QVERIFY(shownAfter >= 1000);
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat)
                     .value(QStringLiteral("_hasSeenIntroduction"))
                     .toString(),
                 u"true"_qs);
        stop(first);

        QProcess second;
        sinceStart.restart();
        start(second);
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ownsBusName(), 20000);
        // Well past the moment the tour would appear, ask the running instance for its panel:
        // once the panel shows, its event loop has run past that moment too.
        QTRY_VERIFY_WITH_TIMEOUT(sinceStart.elapsed() > 2 * shownAfter, 20000);
        QProcess handOver;
        handOver.setProcessEnvironment(ExecutableUnderTest::desktopEnvironment());
        handOver.start(ExecutableUnderTest::path());
        QVERIFY(handOver.waitForFinished(20000));
        QCOMPARE(handOver.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(QStringLiteral("Quorvane")), 20000);
        QVERIFY(!visibleWindowNamed(kTourTitle));
        stop(second);
    }
};

QTEST_GUILESS_MAIN(IntroductionFirstLaunchTest)
#include "tst_introductionfirstlaunch.moc"
