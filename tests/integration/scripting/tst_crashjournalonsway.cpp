#include "../platform/SwayTestClients.h"
#include "ApplicationFolders.h"
#include "ExecutableUnderTest.h"
#include "InstanceOnBus.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

// The executable on a headless sway (a private bus inside it) killed in the middle of a day, as
// it is when the compositor goes away under a Qt that cannot reconnect: the next start shows
// the same history, running states and times included; after a normal quit it starts empty.
namespace {
using namespace InstanceOnBus;

bool start(QProcess& instance) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    instance.setProcessEnvironment(environment);
    instance.setProcessChannelMode(QProcess::ForwardedChannels);
    instance.start(ExecutableUnderTest::path());
    return instance.waitForStarted();
}

bool focus(const QString& appId) {
    return SwayTestClients::command(QStringLiteral("[app_id=\"%1\"]").arg(appId),
                                    QStringLiteral("focus"));
}
}  // namespace

class CrashJournalOnSwayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("SWAYSOCK")) {
            QSKIP("run through headless-sway.sh");
        }
        ExecutableUnderTest::markIntroductionSeen();
    }

    void theHistoryOutlivesAKillButNotAQuit() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // Three applications of their own, each a foot window under its entry's app id,
        // installed before Quorvane starts.
        SwayTestClients clients;
        const QStringList appIds{QStringLiteral("journal.One"), QStringLiteral("journal.Two"),
                                 QStringLiteral("journal.Three")};
        QStringList names;
        QList<qint32> pids;
        for (const QString& appId : appIds) {
            names.append(QStringLiteral("Journal ") + appId.mid(8));
            QVERIFY(ApplicationFolders::writeEntry(
                appId,
                QStringLiteral("Name=%1\nExec=foot --app-id=%2\n").arg(names.last(), appId)));
        }
        QProcess instance;
        QVERIFY(start(instance));
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 20000);
        for (const QString& appId : appIds) {
            pids.append(clients.startFoot(appId));
            QVERIFY(pids.last() > 0);
        }
        for (const int i : {2, 0, 1}) {
            QVERIFY(focus(appIds.at(i)));
            QTRY_COMPARE_WITH_TIMEOUT(frontmost(), names.at(i), 20000);
        }
        QVERIFY(clients.stop(pids.at(2)));
        QTRY_VERIFY_WITH_TIMEOUT(history(QStringLiteral("Stopped")).contains(names.at(2)), 20000);
        const Snapshot beforeKill = snapshot();
        QVERIFY2(beforeKill.all.contains(names.at(0)) && beforeKill.all.contains(names.at(1)),
                 qPrintable(beforeKill.all));
        QVERIFY(QFile::exists(journalPath()));

        ::kill(pid_t(instance.processId()), SIGKILL);
        QVERIFY(instance.waitForFinished(20000));
        QVERIFY(start(instance));
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(snapshot(), beforeKill, 20000);
        QVERIFY(focus(appIds.at(0)));
        QTRY_COMPARE_WITH_TIMEOUT(frontmost(), names.at(0), 20000);

        instance.terminate();
        QVERIFY(instance.waitForFinished(20000));
        QCOMPARE(instance.exitCode(), 0);
        QVERIFY(!QFile::exists(journalPath()));
        QVERIFY(start(instance));
        QTRY_VERIFY_WITH_TIMEOUT(history(QStringLiteral("All")).contains(names.at(0)), 20000);
        QVERIFY(!history(QStringLiteral("All")).contains(names.at(2)));

        clients.stopAll();
        instance.terminate();
        QVERIFY(instance.waitForFinished(20000));
    }
};

QTEST_GUILESS_MAIN(CrashJournalOnSwayTest)
#include "tst_crashjournalonsway.moc"
