#include "ExecutableUnderTest.h"
#include "InstanceOnBus.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

// The executable on a headless X11 desktop (Xvfb, openbox, tint2, a private bus) killed in the
// middle of a day: the next start shows the same history, running states and times included;
// after a normal quit the next start is empty.
namespace {
using namespace InstanceOnBus;

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("timeout"),
                  QStringList{QStringLiteral("10"), QStringLiteral("xdotool")} + arguments);
    return process.waitForFinished(15000) && process.exitCode() == 0;
}

bool waitVisible(const QStringList& window) {
    return xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--sync"),
                               QStringLiteral("--onlyvisible")} +
                   window);
}

bool activate(const QStringList& window) {
    return xdotool(QStringList{QStringLiteral("search")} + window +
                   QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync")});
}

bool start(QProcess& instance) {
    return ExecutableUnderTest::startOnDesktop(instance);
}
}  // namespace

class CrashJournalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ExecutableUnderTest::markIntroductionSeen(); }

    void theHistoryOutlivesAKillButNotAQuit() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QProcess instance;
        QVERIFY(start(instance));
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 20000);

        const QStringList xtermWindow{QStringLiteral("--name"), QStringLiteral("^journal-xterm$")};
        const QStringList xmessageWindow{QStringLiteral("--class"), QStringLiteral("xmessage")};
        const QStringList xeyesWindow{QStringLiteral("--class"), QStringLiteral("xeyes")};
        QProcess xterm;
        xterm.start(QStringLiteral("xterm"),
                    {QStringLiteral("-T"), QStringLiteral("journal-xterm"), QStringLiteral("-e"),
                     QStringLiteral("sleep"), QStringLiteral("300")});
        // Xt clients refuse the input focus unless told to take it.
        const QStringList takesFocus{QStringLiteral("-xrm"), QStringLiteral("*input: true")};
        QProcess xmessage;
        xmessage.start(QStringLiteral("xmessage"),
                       takesFocus + QStringList{QStringLiteral("journal")});
        QProcess xeyes;
        xeyes.start(QStringLiteral("xeyes"), takesFocus);
        QVERIFY(xterm.waitForStarted() && xmessage.waitForStarted() && xeyes.waitForStarted());
        QVERIFY(waitVisible(xtermWindow) && waitVisible(xmessageWindow) &&
                waitVisible(xeyesWindow));
        for (const auto& [window, name] : {std::pair{xeyesWindow, QStringLiteral("xeyes")},
                                           std::pair{xtermWindow, QStringLiteral("XTerm")},
                                           std::pair{xmessageWindow, QStringLiteral("xmessage")}}) {
            QVERIFY(activate(window));
            QTRY_COMPARE_WITH_TIMEOUT(frontmost(), name, 20000);
        }
        // One record stopped: its program ended.
        xeyes.kill();
        QVERIFY(xeyes.waitForFinished(20000));
        QTRY_VERIFY_WITH_TIMEOUT(history(QStringLiteral("Stopped")).contains(u"xeyes"), 20000);
        const Snapshot beforeKill = snapshot();
        QVERIFY2(beforeKill.all.contains(u"XTerm") && beforeKill.all.contains(u"xmessage"),
                 qPrintable(beforeKill.all));
        QVERIFY(QFile::exists(journalPath()));

        ::kill(pid_t(instance.processId()), SIGKILL);
        QVERIFY(instance.waitForFinished(20000));
        QCOMPARE(instance.exitStatus(), QProcess::CrashExit);
        QVERIFY(start(instance));
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 20000);
        // The same records, in the same order, with the same times and running states.
        QTRY_COMPARE_WITH_TIMEOUT(snapshot(), beforeKill, 20000);

        // Tracking goes on over the restored history.
        QVERIFY(activate(xtermWindow));
        QTRY_COMPARE_WITH_TIMEOUT(frontmost(), QStringLiteral("XTerm"), 20000);

        instance.terminate();
        QVERIFY(instance.waitForFinished(20000));
        QCOMPARE(instance.exitStatus(), QProcess::NormalExit);
        QCOMPARE(instance.exitCode(), 0);
        QVERIFY(!QFile::exists(journalPath()));
        QVERIFY(start(instance));
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 20000);
        // Empty but for what runs now: the stopped record is gone.
        QTRY_VERIFY_WITH_TIMEOUT(history(QStringLiteral("All")).contains(u"xmessage"), 20000);
        QVERIFY(!history(QStringLiteral("All")).contains(u"xeyes"));

        for (QProcess* process : {&xmessage, &xterm, &instance}) {
            process->terminate();
            QVERIFY(process->waitForFinished(20000));
        }
    }
};

QTEST_GUILESS_MAIN(CrashJournalTest)
#include "tst_crashjournal.moc"
