#include "platform/linux/IdentityHandover.h"
#include "platform/linux/SettledIdentities.h"

#include <QSet>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QList<qint32>>)

// How processes are handed to the tracking model as programs really behave: a terminal started
// with its own app id whose program has an entry of its own, processes already running when the
// windows are first reported, one that outlives its window, a pid taken by another program.
class SettledIdentitiesTest : public QObject {
    Q_OBJECT

    using Clock = SettledIdentities::Clock;
    const Clock::time_point m_start = Clock::now();
    QSet<qint32> m_running;  // the pids whose processes still run

    static RunningApplication app(qint32 pid, const char* identifier, int launchedSecond = 0) {
        RunningApplication application;
        application.processIdentifier = pid;
        if (identifier) {
            application.bundleIdentifier = QString::fromLatin1(identifier);
            application.localizedName = QString::fromLatin1(identifier).toUpper();
        }
        application.launchDate =
            QDateTime::fromSecsSinceEpoch(1'800'000'000 + launchedSecond, Qt::UTC);
        return application;
    }

    Clock::time_point at(int milliseconds) const {
        return m_start + std::chrono::milliseconds(milliseconds);
    }

    SettledIdentities settler() {
        return SettledIdentities([this](qint32 pid, const std::optional<QDateTime>& launchDate) {
            return m_running.contains(pid) && launchDate.has_value();
        });
    }

    static QStringList named(const SettledIdentities::Outcome& outcome) {
        QStringList names;
        for (const RunningApplication& application : outcome.applications) {
            names.append(QStringLiteral("%1:%2")
                             .arg(application.processIdentifier)
                             .arg(application.bundleIdentifier.value_or(QStringLiteral("-"))));
        }
        return names;
    }

private Q_SLOTS:
    void nothingBeforeTheWindowsAreReportedThenEverythingAtOnce() {
        SettledIdentities identities = settler();
        identities.setWindowsReported(false);
        // Before the compositor's first report every terminal looks like its program.
        const SettledIdentities::Scan early{{app(10, "foot"), app(11, "foot"), app(12, "daemon")},
                                            {}};
        auto outcome = identities.settle(early, at(0));
        QCOMPARE(named(outcome), QStringList());
        QVERIFY(!outcome.nextDeadline);

        identities.setWindowsReported(true);
        const SettledIdentities::Scan reported{
            {app(10, "scratchpad"), app(11, "mail"), app(12, "daemon")}, {10, 11}};
        outcome = identities.settle(reported, at(5000));
        // The windowless daemon was running before: no grace to wait for.
        QCOMPARE(named(outcome), (QStringList{"10:scratchpad", "11:mail", "12:daemon"}));
        QVERIFY(!outcome.nextDeadline);
    }

    void aNewWindowlessProcessWaitsForItsWindowThenForTheGraceAlone() {
        SettledIdentities identities = settler();
        QCOMPARE(named(identities.settle({{}, {}}, at(0))), QStringList());

        // Seen before its window maps: it waits, and says until when.
        auto outcome = identities.settle({{app(20, "foot"), app(21, "daemon")}, {}}, at(100));
        QCOMPARE(named(outcome), QStringList());
        QVERIFY(outcome.nextDeadline);
        QCOMPARE(*outcome.nextDeadline, at(100) + SettledIdentities::kGrace);

        // Its window comes within the grace: it is published under the window's name only.
        outcome = identities.settle({{app(20, "scratchpad"), app(21, "daemon")}, {20}}, at(400));
        QCOMPARE(named(outcome), QStringList{"20:scratchpad"});
        QCOMPARE(*outcome.nextDeadline, at(100) + SettledIdentities::kGrace);

        // The one that never shows a window is published under its program's name once due.
        outcome = identities.settle({{app(20, "scratchpad"), app(21, "daemon")}, {20}},
                                    at(100) + SettledIdentities::kGrace);
        QCOMPARE(named(outcome), (QStringList{"20:scratchpad", "21:daemon"}));
        QVERIFY(!outcome.nextDeadline);
    }

    void aWindowsNameStaysUntilTheProcessEnds() {
        SettledIdentities identities = settler();
        m_running = {30};
        identities.settle({{app(30, "scratchpad")}, {30}}, at(0));

        // The window closed; the program saves its state before it exits. Matched by its program
        // now, or not an application at all: still the same record.
        auto outcome = identities.settle({{app(30, "foot")}, {}}, at(100));
        QCOMPARE(named(outcome), QStringList{"30:scratchpad"});
        QCOMPARE(outcome.applications.first().localizedName, QStringLiteral("SCRATCHPAD"));
        outcome = identities.settle({{}, {}}, at(200));
        QCOMPARE(named(outcome), QStringList{"30:scratchpad"});
        // A second window of another application keeps the first name too.
        outcome = identities.settle({{app(30, "mail")}, {30}}, at(300));
        QCOMPARE(named(outcome), QStringList{"30:scratchpad"});

        // It ended: gone with its name. A new program under the same pid starts afresh.
        m_running.clear();
        QCOMPARE(named(identities.settle({{}, {}}, at(400))), QStringList());
        outcome = identities.settle({{app(30, "editor", 60)}, {30}}, at(500));
        QCOMPARE(named(outcome), QStringList{"30:editor"});
    }

    void aPublishedProgramNameGivesWayToAWindowsName() {
        SettledIdentities identities = settler();
        identities.settle({{}, {}}, at(0));
        identities.settle({{app(40, "launcher")}, {}}, at(0));
        auto outcome = identities.settle({{app(40, "launcher")}, {}}, at(2000));
        QCOMPARE(named(outcome), QStringList{"40:launcher"});
        outcome = identities.settle({{app(40, "webapp")}, {40}}, at(3000));
        QCOMPARE(named(outcome), QStringList{"40:webapp"});
        // From now on the window's name is the one that stays.
        outcome = identities.settle({{app(40, "launcher")}, {}}, at(4000));
        QCOMPARE(named(outcome), QStringList{"40:webapp"});
    }

    void handoverListsLeaveOutEveryPidThatChanged_data() {
        QTest::addColumn<QList<RunningApplication>>("before");
        QTest::addColumn<QList<RunningApplication>>("after");
        QTest::addColumn<std::optional<QList<qint32>>>("first");  // the list announced first

        const QList<RunningApplication> two{app(1, "a"), app(2, "b")};
        QTest::newRow("same") << two << two << std::optional<QList<qint32>>();
        QTest::newRow("launch and quit only")
            << two << QList<RunningApplication>{app(2, "b"), app(3, "c")}
            << std::optional<QList<qint32>>();
        QTest::newRow("renamed") << two
                                 << QList<RunningApplication>{app(1, "a"), app(2, "x"), app(3, "c")}
                                 << std::optional(QList<qint32>{1, 3});
        QTest::newRow("named at last")
            << QList<RunningApplication>{app(1, nullptr)} << QList<RunningApplication>{app(1, "a")}
            << std::optional(QList<qint32>{});
        QTest::newRow("pid reused") << two << QList<RunningApplication>{app(1, "a", 9), app(2, "b")}
                                    << std::optional(QList<qint32>{2});
    }

    void handoverListsLeaveOutEveryPidThatChanged() {
        QFETCH(QList<RunningApplication>, before);
        QFETCH(QList<RunningApplication>, after);
        QFETCH(std::optional<QList<qint32>>, first);
        const auto handover = listBeforeHandover(before, after);
        QCOMPARE(handover.has_value(), first.has_value());
        if (!handover) {
            return;
        }
        QList<qint32> pids;
        for (const RunningApplication& application : *handover) {
            pids.append(application.processIdentifier);
        }
        QCOMPARE(pids, *first);
    }
};

QTEST_GUILESS_MAIN(SettledIdentitiesTest)
#include "tst_settledidentities.moc"
