#include "ExecutableUnderTest.h"
#include "scripting/ScriptingBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>

// The executable on a headless desktop (Xvfb, openbox, a private bus) while a client creates,
// activates and destroys a few hundred windows a second: the instance keeps answering `front`
// promptly all through the storm, and its memory comes back afterwards.
namespace {
constexpr int kStormRate = 300;   // windows per second
constexpr int kStormSeconds = 6;  // long enough for a backlog to show
// How quickly the front application must be answered during the storm.
constexpr qint64 kAnswerBoundMs = 100;
// What the instance may keep after the storm beyond its level before it: the one record of the
// storm's program, what its first window brings into the caches and the allocator's slack; far
// below the 45 MB a backlog used to leave behind.
constexpr qint64 kMemorySlackKiB = 6 * 1024;

QDBusMessage frontmostCall() {
    return QDBusMessage::createMethodCall(
        QString::fromLatin1(ScriptingBus::kService), QString::fromLatin1(ScriptingBus::kObjectPath),
        QString::fromLatin1(ScriptingBus::kInterface), QStringLiteral("Frontmost"));
}

// Anonymous memory the process accounts for (Pss_Anon of smaps_rollup), in KiB; -1 unreadable.
qint64 anonymousMemoryKiB(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Pss_Anon:")) {
            return line.mid(9).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}
}  // namespace

class WindowStormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void staysResponsiveAndGivesMemoryBack() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        QProcess instance;
        instance.setProcessEnvironment(ExecutableUnderTest::desktopEnvironment());
        instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        instance.start(ExecutableUnderTest::path());
        QVERIFY(instance.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(bus.call(frontmostCall()).type() == QDBusMessage::ReplyMessage,
                                 20000);

        const qint64 before = anonymousMemoryKiB(instance.processId());
        QVERIFY(before > 0);

        QProcess storm;
        storm.start(qEnvironmentVariable("QUORVANE_WINDOW_STORM"),
                    {QString::number(kStormRate), QString::number(kStormSeconds)});
        QVERIFY(storm.waitForStarted());
        QVERIFY(storm.waitForReadyRead(10000));
        QCOMPARE(storm.readLine(), QByteArray("started\n"));

        QList<qint64> answers;
        QElapsedTimer clock;
        while (storm.state() == QProcess::Running) {
            clock.start();
            const QDBusMessage reply = bus.call(frontmostCall(), QDBus::Block, 5000);
            answers.append(clock.elapsed());
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            storm.waitForFinished(20);
        }
        QCOMPARE(storm.exitCode(), 0);
        QVERIFY(storm.readAll().startsWith("done"));
        std::sort(answers.begin(), answers.end());
        const qint64 slowest = answers.last();
        const qint64 median = answers.at(answers.size() / 2);
        qInfo("front during the storm: %lld answers, median %lld ms, slowest %lld ms",
              qint64(answers.size()), median, slowest);
        QVERIFY(answers.size() >= kStormSeconds * 10);
        QVERIFY2(slowest <= kAnswerBoundMs,
                 qPrintable(QStringLiteral("slowest answer %1 ms").arg(slowest)));

        // Right after the storm the instance is idle again and has let go of what it held.
        clock.start();
        QVERIFY(bus.call(frontmostCall(), QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage);
        QVERIFY(clock.elapsed() <= kAnswerBoundMs);
        QTRY_VERIFY2_WITH_TIMEOUT(
            anonymousMemoryKiB(instance.processId()) <= before + kMemorySlackKiB,
            qPrintable(QStringLiteral("Pss_Anon %1 KiB, before %2 KiB")
                           .arg(anonymousMemoryKiB(instance.processId()))
                           .arg(before)),
            10000);

        instance.terminate();
        QVERIFY(instance.waitForFinished(20000));
        QCOMPARE(instance.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(WindowStormTest)
#include "WindowStormTest.moc"
