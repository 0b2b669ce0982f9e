#include "ExecutableUnderTest.h"
#include "scripting/ScriptingBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>

// The executable on a headless desktop (Xvfb, openbox, tint2, a private bus) while a client
// creates, activates and destroys a few hundred windows a second: the instance keeps answering
// `front` all through the storm, is idle again as soon as it ends, and its memory comes back.
namespace {
constexpr int kStormRate = 300;   // windows per second
constexpr int kStormSeconds = 6;  // long enough for a backlog to build up, were there one
// The slowest answer allowed during the storm. An idle instance answers in about a millisecond;
// this leaves room for a loaded two-core machine (and a sanitizer build) while still catching a
// main thread that falls behind the storm, which used to delay answers by 15 s and more.
constexpr qint64 kAnswerBoundMs = 1000;
// What the instance may keep after the storm beyond its level before it: the one record of the
// storm's program, what its windows brought into the caches and the allocator's slack; far
// below the 45 MB a backlog used to leave behind.
constexpr qint64 kMemorySlackKiB = 6 * 1024;

QDBusMessage frontmostCall() {
    return QDBusMessage::createMethodCall(
        QString::fromLatin1(ScriptingBus::kService), QString::fromLatin1(ScriptingBus::kObjectPath),
        QString::fromLatin1(ScriptingBus::kInterface), QStringLiteral("Frontmost"));
}

// How long one `front` round trip takes, in ms; -1 when it brought no answer.
qint64 frontRoundTripMs() {
    QElapsedTimer clock;
    clock.start();
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(frontmostCall(), QDBus::Block, 30000);
    return reply.type() == QDBusMessage::ReplyMessage ? clock.elapsed() : -1;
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
    void initTestCase() { ExecutableUnderTest::markIntroductionSeen(); }

    void staysResponsiveAndGivesMemoryBack() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QProcess instance;
        QVERIFY(ExecutableUnderTest::startOnDesktop(instance));
        QTRY_VERIFY_WITH_TIMEOUT(frontRoundTripMs() >= 0, 20000);
        // The level to come back to: after a first storm has warmed the caches that stay (the
        // storm program's record, the allocator's arenas), so the second measures what a storm
        // leaves behind.
        QVERIFY(storm(instance, 1));
        const qint64 before = anonymousMemoryKiB(instance.processId());
        QVERIFY(before > 0);

        QVERIFY(storm(instance, kStormSeconds));

        // Right after the storm the instance is idle again and lets go of what it held.
        const qint64 after = frontRoundTripMs();
        QVERIFY(after >= 0);
        QVERIFY2(after <= kAnswerBoundMs, qPrintable(QStringLiteral("%1 ms").arg(after)));
        if (qEnvironmentVariableIsSet("QUORVANE_SANITIZED")) {
            // The sanitizer's allocator keeps freed memory in quarantine: nothing to compare.
            return;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(
            anonymousMemoryKiB(instance.processId()) <= before + kMemorySlackKiB,
            qPrintable(QStringLiteral("Pss_Anon %1 KiB, before the storm %2 KiB")
                           .arg(anonymousMemoryKiB(instance.processId()))
                           .arg(before)),
            10000);
        qInfo("Pss_Anon before the storm %lld KiB, after it %lld KiB", before,
              anonymousMemoryKiB(instance.processId()));

        instance.terminate();
        QVERIFY(instance.waitForFinished(20000));
        QCOMPARE(instance.exitCode(), 0);
    }

private:
    // Runs a storm of `seconds` while asking the instance for the front application over and
    // over; true when every answer came within the bound.
    static bool storm(const QProcess& instance, int seconds) {
        QProcess storm;
        storm.start(qEnvironmentVariable("QUORVANE_WINDOW_STORM"),
                    {QString::number(kStormRate), QString::number(seconds)});
        if (!storm.waitForStarted() || !storm.waitForReadyRead(10000) ||
            storm.readLine() != "started\n") {
            qWarning("the storm did not start");
            return false;
        }
        QList<qint64> answers;
        while (storm.state() == QProcess::Running && instance.state() == QProcess::Running) {
            answers.append(frontRoundTripMs());
            storm.waitForFinished(20);
        }
        if (storm.exitStatus() != QProcess::NormalExit || storm.exitCode() != 0 ||
            !storm.readAll().startsWith("done")) {
            qWarning("the storm did not end well");
            return false;
        }
        std::sort(answers.begin(), answers.end());
        if (answers.size() < seconds * 2 || answers.first() < 0) {
            qWarning("%lld answers, a missing one among them: %d", qint64(answers.size()),
                     int(!answers.isEmpty() && answers.first() < 0));
            return false;
        }
        qInfo("front during a %d s storm: %lld answers, median %lld ms, slowest %lld ms", seconds,
              qint64(answers.size()), answers.at(answers.size() / 2), answers.last());
        return answers.last() <= kAnswerBoundMs;
    }
};

QTEST_GUILESS_MAIN(WindowStormTest)
#include "tst_windowstorm.moc"
