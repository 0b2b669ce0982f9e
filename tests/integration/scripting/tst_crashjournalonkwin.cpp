#include "../platform/OwnKWinSession.h"
#include "ApplicationFolders.h"
#include "ExecutableUnderTest.h"
#include "InstanceOnBus.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

// KWin killed under a running Quorvane and started again on the same socket, as KWin's wrapper
// does after a crash. With Qt 6.4 Quorvane goes with the compositor; the test then starts it
// again as the user unit would (no systemd user manager runs here), and the day's history is
// back within 5 s: the same records in the same order with the same times, stopped where their
// programs went with KWin too.
namespace {
using namespace InstanceOnBus;

bool start(QProcess& instance, const OwnKWinSession& session) {
    QProcessEnvironment environment = session.clientEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    instance.setProcessEnvironment(environment);
    instance.setProcessChannelMode(QProcess::ForwardedChannels);
    instance.start(ExecutableUnderTest::path());
    return instance.waitForStarted();
}
}  // namespace

class CrashJournalOnKWinTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("QUORVANE_KWIN_PROGRAM")) {
            QSKIP("run through headless-kwin.sh");
        }
        ExecutableUnderTest::markIntroductionSeen();
    }

    void theHistoryIsBackAfterKWinRestarted() {
        OwnKWinSession session;
        QVERIFY(session.start());
        useBus(session.bus());
        const QStringList appIds{QStringLiteral("qv.journal.One"),
                                 QStringLiteral("qv.journal.Two")};
        for (const QString& appId : appIds) {
            QVERIFY(ApplicationFolders::writeEntry(
                appId, QStringLiteral("Name=%1\nExec=env %1\n").arg(appId)));
        }
        QProcess instance;
        QVERIFY(start(instance, session));
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 20000);
        for (const QString& appId : appIds) {
            QVERIFY(session.startWindow(appId) > 0);
            QTRY_COMPARE_WITH_TIMEOUT(frontmost(), appId, 20000);
        }
        const QString beforeCrash = history(QStringLiteral("All"));
        QVERIFY2(beforeCrash.contains(appIds.at(0)) && beforeCrash.contains(appIds.at(1)),
                 qPrintable(beforeCrash));
        const QString runtime =
            session.clientEnvironment().value(QStringLiteral("XDG_RUNTIME_DIR"));
        QVERIFY(QFile::exists(journalPath(runtime)));

        QCOMPARE(::kill(session.kwin(), SIGKILL), 0);
        QVERIFY(instance.waitForFinished(20000));
        QVERIFY(QFile::exists(journalPath(runtime)));
        QVERIFY(session.startKWin() > 0);
        QVERIFY(start(instance, session));
        // Every record is there; the windows' programs went with the first KWin.
        QTRY_COMPARE_WITH_TIMEOUT(history(QStringLiteral("All")), beforeCrash, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(history(QStringLiteral("Stopped")), beforeCrash, 5000);

        // Tracking goes on in the new KWin.
        QVERIFY(session.startWindow(appIds.at(0)) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(frontmost(), appIds.at(0), 20000);
        instance.terminate();
        QVERIFY(instance.waitForFinished(20000));
        QVERIFY(!QFile::exists(journalPath(runtime)));
    }
};

QTEST_GUILESS_MAIN(CrashJournalOnKWinTest)
#include "tst_crashjournalonkwin.moc"
