#include "MonitorFixture.h"
#include "services/PreferenceKeys.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using Fixture = MonitorFixture;

namespace {
RunningApplication app(qint32 pid, const QString& bundle, const QString& name,
                       std::optional<QDateTime> launched) {
    return FakeWorkspace::application(pid, bundle, name, launched);
}

const RunningApplication kA =
    app(11, QStringLiteral("org.example.A"), QStringLiteral("A"), Fixture::at(8));
const RunningApplication kB =
    app(12, QStringLiteral("org.example.B"), QStringLiteral("B"), Fixture::at(9));
const RunningApplication kC =
    app(13, QStringLiteral("org.example.C"), QStringLiteral("C"), Fixture::at(7));
}  // namespace

class MonitorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void firstPopulation_data();
    void firstPopulation();
    void activationMovesRecordToNewestEnd();
    void quitKeepsRecordAndRelaunchRevivesItInPlace();
    void newApplicationsAreAppended();
    void processesWithoutBundleAreKeyedByPid();
    void aPanelFoundOutLaterIsReclassified();
    void instancesOfOneApplicationStopWithTheLastOne();
    void laterInstanceSharesTheRecord();
    void updateRepublishesNothingWhenNothingChanged();
    void frontmostExcludedIsStillPublished();
    void publicationLagsOneTurnFrontmostFirst();
    void publicationIsDroppedWhenMonitorIsGone();
    void activationWithoutRecordKeepsFrontmost();
    void clearedFrontmostStaysNoneUntilTheNextActivation();
    void filterSettingsRecomputeForEveryBinding();
    void publishedListAlwaysMatchesTheHistory();
    void settingsAreStoredAsRawValues();
    void restoredHistoryMeetsWhatRunsNow();

private:
    std::unique_ptr<Fixture> f;
};

void MonitorTest::firstPopulation_data() {
    QTest::addColumn<QList<RunningApplication>>("running");
    QTest::addColumn<std::optional<qint32>>("frontmostPid");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("frontmostName");

    QTest::newRow("frontmost goes last")
        << QList{kA, kB, kC} << std::optional<qint32>(13) << QStringList{"A", "B", "C"} << "C";
    QTest::newRow("by launch date without frontmost")
        << QList{kA, kB, kC} << std::optional<qint32>() << QStringList{"C", "A", "B"} << "";
    QTest::newRow("no launch date counts as earliest")
        << QList{kA, app(20, "org.example.D", "D", std::nullopt), kC} << std::optional<qint32>(11)
        << QStringList{"D", "C", "A"} << "A";
}

void MonitorTest::firstPopulation() {
    QFETCH(QList<RunningApplication>, running);
    QFETCH(std::optional<qint32>, frontmostPid);
    QFETCH(QStringList, history);
    QFETCH(QString, frontmostName);

    f->workspace.setRunningApplications(running);
    f->workspace.setFrontmost(frontmostPid);
    Monitor& monitor = f->start();

    QCOMPARE(Fixture::names(monitor.processes()), history);
    QVERIFY(monitor.publishedProcesses().isEmpty());
    Fixture::settle();
    QStringList newestFirst = history;
    std::reverse(newestFirst.begin(), newestFirst.end());
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), newestFirst);
    QCOMPARE(monitor.frontmostApp() ? monitor.frontmostApp()->name : QString(), frontmostName);
    for (const TrackedApp& record : monitor.processes()) {
        QVERIFY(record.running);
    }
}

void MonitorTest::activationMovesRecordToNewestEnd() {
    f->workspace.setRunningApplications({kA, kB, kC});
    f->workspace.setFrontmost(13);
    Monitor& monitor = f->start();
    Fixture::settle();
    const QDateTime startOfA = monitor.processes().first().startDate;

    f->workspace.activate(11);
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"B", "C", "A"}));
    QCOMPARE(monitor.processes().last().startDate, startOfA);
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), (QStringList{"A", "C", "B"}));
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("A"));

    // Activating the newest record again changes nothing anyone could see.
    QSignalSpy frontmostSpy(&monitor, &Monitor::frontmostAppChanged);
    QSignalSpy listSpy(&monitor, &Monitor::publishedProcessesChanged);
    f->workspace.activate(11);
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"B", "C", "A"}));
    QCOMPARE(frontmostSpy.count(), 0);
    QCOMPARE(listSpy.count(), 0);
}

void MonitorTest::quitKeepsRecordAndRelaunchRevivesItInPlace() {
    f->workspace.setRunningApplications({kA, kB, kC});
    f->workspace.setFrontmost(13);
    Monitor& monitor = f->start();
    const QUuid idOfB = monitor.processes().at(1).id;

    f->workspace.quit(12);
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"A", "B", "C"}));
    QVERIFY(!monitor.processes().at(1).running);
    Fixture::settle();
    QVERIFY(!monitor.publishedProcesses().at(1).running);

    RunningApplication relaunched = kB;
    relaunched.processIdentifier = 42;
    relaunched.launchDate = Fixture::at(10);
    f->workspace.launch(relaunched);
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"A", "B", "C"}));
    QCOMPARE(monitor.processes().at(1).id, idOfB);
    QVERIFY(monitor.processes().at(1).running);
    QCOMPARE(monitor.processes().at(1).startDate, Fixture::at(10));

    // Relaunched without a reported launch date: stamped with the clock's time.
    f->workspace.quit(42);
    f->clock.set(Fixture::at(11, 30));
    relaunched.processIdentifier = 43;
    relaunched.launchDate.reset();
    f->workspace.launch(relaunched);
    QCOMPARE(monitor.processes().at(1).startDate, Fixture::at(11, 30));
    QVERIFY(monitor.processes().at(1).running);
}

void MonitorTest::newApplicationsAreAppended() {
    f->workspace.setRunningApplications({kA, kB});
    Monitor& monitor = f->start();

    f->workspace.launch(app(30, "org.example.D", "D", Fixture::at(10)));
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"A", "B", "D"}));

    f->workspace.launch(QList{app(31, "org.example.E", "E", Fixture::at(10)),
                              app(32, "org.example.F", "F", Fixture::at(10))});
    QCOMPARE(monitor.processes().size(), 5);
    QCOMPARE((QSet{monitor.processes().at(3).name, monitor.processes().at(4).name}),
             (QSet<QString>{"E", "F"}));
    Fixture::settle();
    QCOMPARE(monitor.publishedProcesses().size(), 5);
}

void MonitorTest::processesWithoutBundleAreKeyedByPid() {
    const RunningApplication daemon = FakeWorkspace::application(500, std::nullopt, "daemon");
    f->workspace.setRunningApplications({kA, daemon});
    Monitor& monitor = f->start();
    QCOMPARE(monitor.processes().first().stableKey, QStringLiteral("500"));

    RunningApplication restarted = daemon;
    restarted.processIdentifier = 501;
    f->workspace.replace(500, restarted);
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"daemon", "A", "daemon"}));
    QVERIFY(!monitor.processes().at(0).running);
    QCOMPARE(monitor.processes().at(2).stableKey, QStringLiteral("501"));
    QVERIFY(monitor.processes().at(2).running);

    // Pids wrap: a new program under a quit one's pid is a record of its own, under its own name.
    const RunningApplication early =
        FakeWorkspace::application(502, std::nullopt, "early", Fixture::at(1));
    f->workspace.launch(early);
    f->workspace.quit(502);
    f->workspace.launch(FakeWorkspace::application(502, std::nullopt, "later", Fixture::at(9)));
    QCOMPARE(Fixture::names(monitor.processes()).mid(3), (QStringList{"early", "later"}));
    QVERIFY(!monitor.processes().at(3).running);
    QVERIFY(monitor.processes().at(4).running);
}

// A panel first seen before its dock window was managed looked regular; once the workspace
// knows better, its one record follows, and the regular-only list drops it.
void MonitorTest::aPanelFoundOutLaterIsReclassified() {
    RunningApplication panel = app(40, QStringLiteral("tint2"), QStringLiteral("Tint2"), {});
    f->preferences.setValue(PreferenceKeys::showRegularAppsOnly, true);
    f->workspace.setRunningApplications({kA, panel});
    Monitor& monitor = f->start();
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), (QStringList{"A", "Tint2"}));

    panel.activationPolicy = ActivationPolicy::Accessory;
    f->workspace.change(panel);
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"Tint2", "A"}));
    QCOMPARE(monitor.processes().at(0).activationPolicy, ActivationPolicy::Accessory);
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), (QStringList{"A"}));
}

void MonitorTest::instancesOfOneApplicationStopWithTheLastOne() {
    const RunningApplication first = app(60, "org.example.Term", "Term", Fixture::at(7));
    const RunningApplication second = app(61, "org.example.Term", "Term", Fixture::at(8));
    f->workspace.setRunningApplications({first, kA, second});
    Monitor& monitor = f->start();
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"Term", "A", "Term"}));
    const QUuid nearerStart = monitor.processes().first().id;

    f->workspace.activate(61);
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"A", "Term", "Term"}));
    QCOMPARE(monitor.processes().last().id, nearerStart);

    // One instance going leaves the application running: the other one still is.
    const auto runningStates = [&monitor] {
        QList<bool> states;
        for (const TrackedApp& record : monitor.processes()) {
            states.append(record.running);
        }
        return states;
    };
    f->workspace.quit(60);
    QCOMPARE(runningStates(), (QList<bool>{true, true, true}));
    f->workspace.quit(61);
    QCOMPARE(runningStates(), (QList<bool>{true, false, false}));
}

void MonitorTest::laterInstanceSharesTheRecord() {
    f->workspace.setRunningApplications({kA});
    Monitor& monitor = f->start();

    f->workspace.launch(app(70, "org.example.A", "A", Fixture::at(10)));
    QCOMPARE(monitor.processes().size(), 1);
    QCOMPARE(monitor.processes().first().startDate, Fixture::at(10));

    f->workspace.quit(11);
    QVERIFY(monitor.processes().first().running);
    f->workspace.quit(70);
    QVERIFY(!monitor.processes().first().running);
}

void MonitorTest::updateRepublishesNothingWhenNothingChanged() {
    f->workspace.setRunningApplications({kA, kB, kC});
    f->workspace.setFrontmost(13);
    Monitor& monitor = f->start();
    Fixture::settle();
    const QList<TrackedApp> before = monitor.processes();

    QSignalSpy frontmostSpy(&monitor, &Monitor::frontmostAppChanged);
    QSignalSpy listSpy(&monitor, &Monitor::publishedProcessesChanged);
    monitor.send({Monitor::StatusType::Update, {}});
    monitor.setProcessType(Monitor::ProcessType::All);
    Fixture::settle();
    QCOMPARE(monitor.processes(), before);
    QCOMPARE(frontmostSpy.count(), 0);
    QCOMPARE(listSpy.count(), 0);

    // Writing the setting it already has still recomputes: a silent change of front shows.
    f->workspace.setFrontmost(11);
    monitor.setProcessType(Monitor::ProcessType::All);
    Fixture::settle();
    QCOMPARE(frontmostSpy.count(), 1);
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("A"));
    QCOMPARE(listSpy.count(), 0);
}

void MonitorTest::frontmostExcludedIsStillPublished() {
    f->workspace.setRunningApplications({kA, kB, kC});
    f->workspace.setFrontmost(13);
    Monitor& monitor = f->start();
    monitor.exclude(monitor.processes().last());
    Fixture::settle();
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("C"));
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), (QStringList{"B", "A"}));
}

void MonitorTest::publicationLagsOneTurnFrontmostFirst() {
    f->workspace.setRunningApplications({kA, kB, kC});
    f->workspace.setFrontmost(13);
    Monitor& monitor = f->start();
    Fixture::settle();

    QStringList heard;
    connect(&monitor, &Monitor::frontmostAppChanged, this,
            [&] { heard.append(QStringLiteral("frontmost ") + monitor.frontmostApp()->name); });
    connect(&monitor, &Monitor::publishedProcessesChanged, this, [&] {
        heard.append(QStringLiteral("list ") + monitor.publishedProcesses().first().name);
    });
    f->workspace.activate(11);
    f->workspace.activate(12);
    QVERIFY(heard.isEmpty());
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("C"));
    Fixture::settle();
    QCOMPARE(heard, (QStringList{"frontmost A", "list A", "frontmost B", "list B"}));
}

void MonitorTest::publicationIsDroppedWhenMonitorIsGone() {
    f->workspace.setRunningApplications({kA, kB});
    Monitor& monitor = f->start();
    QSignalSpy listSpy(&monitor, &Monitor::publishedProcessesChanged);
    f->monitor.reset();
    Fixture::settle();
    QCOMPARE(listSpy.count(), 0);
    // Nothing is listening any more either.
    f->workspace.launch(app(80, "org.example.G", "G", Fixture::at(10)));
    f->workspace.activate(80);
}

void MonitorTest::activationWithoutRecordKeepsFrontmost() {
    f->workspace.setRunningApplications({kA, kB});
    f->workspace.setFrontmost(12);
    Monitor& monitor = f->start();
    Fixture::settle();

    const RunningApplication stranger = app(90, "org.example.Stranger", "S", Fixture::at(9));
    f->workspace.setFrontmostApplication(stranger);
    f->workspace.announceActivation(stranger);
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"A", "B"}));
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("B"));

    f->workspace.setFrontmostApplication(std::nullopt);
    monitor.send({Monitor::StatusType::Update, {}});
    Fixture::settle();
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("B"));
}

void MonitorTest::clearedFrontmostStaysNoneUntilTheNextActivation() {
    f->workspace.setRunningApplications({kA, kB});
    f->workspace.setFrontmost(12);
    Monitor& monitor = f->start();
    Fixture::settle();
    QSignalSpy frontmostSpy(&monitor, &Monitor::frontmostAppChanged);

    f->workspace.clearFrontmost();
    Fixture::settle();
    QCOMPARE(frontmostSpy.count(), 1);
    QVERIFY(!monitor.frontmostApp());
    QCOMPARE(monitor.titleBarName(), QStringLiteral("One moment..."));
    // Later messages do not bring the last application back, nor change the history.
    monitor.send({Monitor::StatusType::Update, {}});
    f->workspace.launch(app(80, "org.example.G", "G", Fixture::at(10)));
    Fixture::settle();
    QVERIFY(!monitor.frontmostApp());
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"A", "B", "G"}));

    // The application that was in front before counts again once it is activated.
    QVERIFY(f->workspace.activate(12));
    Fixture::settle();
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("B"));
    // A moment without any front application keeps it, as before.
    f->workspace.setFrontmostApplication(std::nullopt);
    monitor.send({Monitor::StatusType::Update, {}});
    Fixture::settle();
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("B"));
    QCOMPARE(frontmostSpy.count(), 2);
}

void MonitorTest::filterSettingsRecomputeForEveryBinding() {
    f->workspace.setRunningApplications({kA, kB, kC});
    Monitor& monitor = f->start();
    Monitor other(f->workspace, f->preferences, f->clock);
    f->workspace.quit(12);
    Fixture::settle();

    QSignalSpy otherFilters(&other, &Monitor::filterSettingsChanged);
    QSignalSpy otherIconLook(&other, &Monitor::iconLookChanged);
    QSignalSpy otherList(&other, &Monitor::publishedProcessesChanged);
    monitor.setProcessType(Monitor::ProcessType::Running);
    QCOMPARE(otherFilters.count(), 1);
    QCOMPARE(otherIconLook.count(), 0);
    QCOMPARE(other.processType(), Monitor::ProcessType::Running);
    Fixture::settle();
    QCOMPARE(otherList.count(), 1);
    QCOMPARE(Fixture::names(other.publishedProcesses()), (QStringList{"A", "C"}));
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), (QStringList{"A", "C"}));

    // The icon settings are announced apart, and recompute nothing.
    other.setIconFilter(Monitor::IconFilter::GrayScale);
    monitor.setIconFrame(Monitor::IconFrame::None);
    QCOMPARE(otherIconLook.count(), 2);
    QCOMPARE(otherFilters.count(), 1);
    Fixture::settle();
    QCOMPARE(otherList.count(), 1);
}

void MonitorTest::publishedListAlwaysMatchesTheHistory() {
    // A long scripted day of launches, quits, activations, filter changes and exclusions, a few
    // messages per event-loop turn: after every turn the published list is the filtered history,
    // newest first, however the monitor got there.
    QRandomGenerator random(20261216);
    QList<RunningApplication> known;
    for (int i = 0; i < 12; ++i) {
        const auto policy = ActivationPolicy(i % 3 == 2 ? 1 : 0);
        const std::optional<QString> bundle =
            i % 4 == 3 ? std::nullopt
                       : std::optional(QStringLiteral("org.example.App%1").arg(i % 9));
        known.append(FakeWorkspace::application(200 + i, bundle, QStringLiteral("App%1").arg(i),
                                                Fixture::at(6, i), policy));
    }
    f->workspace.setRunningApplications(known.mid(0, 6));
    f->workspace.setFrontmost(202);
    Monitor& monitor = f->start();
    qint32 nextPid = 300;

    for (int turn = 0; turn < 300; ++turn) {
        const int messages = 1 + random.bounded(3);
        for (int m = 0; m < messages; ++m) {
            const QList<RunningApplication> running = f->workspace.runningApplications();
            const int choice = random.bounded(100);
            if (choice < 55 && !running.isEmpty()) {
                f->workspace.activate(running.at(random.bounded(running.size())).processIdentifier);
            } else if (choice < 67) {
                RunningApplication launched = known.at(random.bounded(known.size()));
                launched.processIdentifier = nextPid++;
                f->workspace.launch(launched);
            } else if (choice < 77 && !running.isEmpty()) {
                f->workspace.quit(running.at(random.bounded(running.size())).processIdentifier);
            } else if (choice < 85) {
                monitor.setProcessType(Monitor::ProcessType(random.bounded(3)));
            } else if (choice < 90) {
                monitor.setShowRegularAppsOnly(random.bounded(2) == 1);
            } else if (choice < 95) {
                monitor.exclude(monitor.processes().at(random.bounded(monitor.processes().size())));
            } else if (!monitor.excludedEntries().isEmpty()) {
                monitor.include(monitor.excludedEntries().first().stableKey);
            }
        }
        Fixture::settle();
        QList<TrackedApp> expected =
            Monitor::filteredProcesses(monitor.processes(), monitor.showRegularAppsOnly(),
                                       monitor.processType(), monitor.excludedKeys());
        std::reverse(expected.begin(), expected.end());
        QVERIFY2(monitor.publishedProcesses() == expected, qPrintable(QString::number(turn)));
    }
}

void MonitorTest::settingsAreStoredAsRawValues() {
    QCOMPARE(allRawValues<Monitor::ProcessType>(), (QStringList{"All", "Running", "Stopped"}));
    QCOMPARE(allRawValues<Monitor::IconFilter>(),
             (QStringList{"Color", "GrayScale", "BlackAndWhite"}));
    QCOMPARE(allRawValues<Monitor::IconFrame>(), (QStringList{"none", "square"}));

    Monitor& monitor = f->start();
    QCOMPARE(monitor.processType(), Monitor::ProcessType::All);
    QVERIFY(monitor.showRegularAppsOnly());
    QCOMPARE(monitor.iconFilter(), Monitor::IconFilter::Color);
    QCOMPARE(monitor.iconFrame(), Monitor::IconFrame::Square);

    monitor.setProcessType(Monitor::ProcessType::Stopped);
    monitor.setShowRegularAppsOnly(false);
    monitor.setIconFilter(Monitor::IconFilter::BlackAndWhite);
    monitor.setIconFrame(Monitor::IconFrame::None);
    QFile file(f->preferences.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* line : {"_processType=Stopped\n", "_showRegularAppsOnly=false\n",
                             "_iconFilter=BlackAndWhite\n", "_iconFrame=none\n"}) {
        QVERIFY2(text.contains(line), text.constData());
    }

    // Another monitor over the same settings reads them back.
    Monitor other(f->workspace, f->preferences, f->clock);
    QCOMPARE(other.processType(), Monitor::ProcessType::Stopped);
    QVERIFY(!other.showRegularAppsOnly());
    QCOMPARE(other.iconFilter(), Monitor::IconFilter::BlackAndWhite);
    QCOMPARE(other.iconFrame(), Monitor::IconFrame::None);
}

void MonitorTest::restoredHistoryMeetsWhatRunsNow() {
    // The run before saw A (since stopped), B and C, C last; since then A was started again,
    // B quit, and D started and is in front.
    const RunningApplication relaunchedA =
        app(21, QStringLiteral("org.example.A"), QStringLiteral("A"), Fixture::at(10));
    const RunningApplication kD =
        app(14, QStringLiteral("org.example.D"), QStringLiteral("D"), Fixture::at(10, 30));
    QList<TrackedApp> restored{TrackedApp(kA, Fixture::at(8)), TrackedApp(kB, Fixture::at(9)),
                               TrackedApp(kC, Fixture::at(7))};
    restored[0].running = false;
    f->workspace.setRunningApplications({kD, relaunchedA, kC});
    f->workspace.setFrontmost(14);
    Monitor& monitor = f->start();
    QSignalSpy published(&monitor, &Monitor::publishedProcessesChanged);
    Fixture::settle();
    published.clear();

    monitor.restoreHistory(restored);
    const QList<TrackedApp>& history = monitor.processes();
    QCOMPARE(Fixture::names(history), (QStringList{"A", "B", "C", "D"}));
    QCOMPARE(history.at(0).id, restored.at(0).id);
    QCOMPARE(history.at(2).id, restored.at(2).id);
    QCOMPARE(history.at(0).running, true);
    QCOMPARE(history.at(0).startDate, Fixture::at(10));
    QCOMPARE(history.at(1).running, false);
    QCOMPARE(history.at(1).startDate, Fixture::at(9));
    QCOMPARE(history.at(2).running, true);
    Fixture::settle();
    QCOMPARE(published.size(), 1);
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), (QStringList{"D", "C", "B", "A"}));
    QCOMPARE(monitor.frontmostApp()->name, QStringLiteral("D"));

    // Tracking goes on over the restored records: B's return revives its own record.
    f->workspace.launch(kB);
    f->workspace.activate(12);
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.processes()), (QStringList{"A", "C", "D", "B"}));
    QCOMPARE(monitor.processes().last().id, restored.at(1).id);
    QVERIFY(monitor.processes().last().running);
}

QTEST_MAIN(MonitorTest)
#include "tst_monitor.moc"
