#include "ErrorLogCapture.h"
#include "MonitorFixture.h"
#include "services/PreferenceKeys.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using Fixture = MonitorFixture;

namespace {
const RunningApplication kEditor = FakeWorkspace::application(
    21, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), Fixture::at(8));
const RunningApplication kKernel = FakeWorkspace::application(0, std::nullopt);

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const TrackedApp& named(const Monitor& monitor, const QString& name) {
    const QList<TrackedApp>& history = monitor.processes();
    return *std::find_if(history.cbegin(), history.cend(),
                         [&name](const TrackedApp& app) { return app.name == name; });
}

TrackedApp record(const QString& name, const std::optional<QString>& bundle,
                  ActivationPolicy policy, bool running) {
    static qint32 pid = 100;
    TrackedApp result(FakeWorkspace::application(++pid, bundle, name, std::nullopt, policy),
                      Fixture::at(9));
    result.running = running;
    return result;
}
}  // namespace

class ExclusionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        f = std::make_unique<Fixture>();
        f->preferences.setValue(PreferenceKeys::showRegularAppsOnly, false);
    }
    void cleanup() { f.reset(); }

    void excludingTwiceStoresOneEntryOnce();
    void processesWithoutBundleAreExcludedByName();
    void exclusionsAreLoadedAtStart();
    void damagedStoredListReadsEmptyAndStays_data();
    void damagedStoredListReadsEmptyAndStays();
    void partlyDamagedListKeepsWhatReads();
    void includingAnAbsentKeyChangesNothing();
    void excludeThenIncludeStoresAnEmptyArray();
    void filters_data();
    void filters();

private:
    std::unique_ptr<Fixture> f;
};

void ExclusionsTest::excludingTwiceStoresOneEntryOnce() {
    f->workspace.setRunningApplications({kEditor, kKernel});
    Monitor& monitor = f->start();
    QSignalSpy writes(f->preferences.notifier(PreferenceKeys::excludedProcesses),
                      &SettingNotifier::changed);
    QSignalSpy entriesChanged(&monitor, &Monitor::excludedEntriesChanged);

    const TrackedApp editor = monitor.processes().last();
    monitor.exclude(editor);
    monitor.exclude(editor);
    QCOMPARE(monitor.excludedEntries(), (QList<ExcludedEntry>{{"org.example.Editor", "Editor"}}));
    QCOMPARE(monitor.excludedKeys(), QSet<QString>{"org.example.Editor"});
    QCOMPARE(writes.count(), 1);
    QCOMPARE(entriesChanged.count(), 1);
    QCOMPARE(f->preferences.stored(PreferenceKeys::excludedProcesses),
             std::optional(QByteArray(R"([{"name":"Editor","stableKey":"org.example.Editor"}])")));
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), QStringList{"kernel_task"});

    // Every record of the application hides, and keeps being tracked while hidden.
    f->workspace.quit(21);
    QVERIFY(!monitor.processes().last().running);
}

void ExclusionsTest::processesWithoutBundleAreExcludedByName() {
    const RunningApplication otherKernel = FakeWorkspace::application(0, std::nullopt);
    f->workspace.setRunningApplications({kKernel, kEditor});
    Monitor& monitor = f->start();
    monitor.exclude(monitor.processes().first());
    QCOMPARE(monitor.excludedEntries(),
             (QList<ExcludedEntry>{{"name:kernel_task", "kernel_task"}}));

    // Another process of that name under a new pid is hidden as well.
    RunningApplication renamed = FakeWorkspace::application(900, std::nullopt, "kernel_task");
    f->workspace.launch(renamed);
    Fixture::settle();
    QCOMPARE(monitor.processes().size(), 3);
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), QStringList{"Editor"});
}

void ExclusionsTest::exclusionsAreLoadedAtStart() {
    f->preferences.setValue(PreferenceKeys::excludedProcesses,
                            R"([{"stableKey":"org.example.Editor","name":"Editor"}])");
    f->workspace.setRunningApplications({kEditor, kKernel});
    Monitor& monitor = f->start();
    QCOMPARE(monitor.excludedEntries(), (QList<ExcludedEntry>{{"org.example.Editor", "Editor"}}));
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), QStringList{"kernel_task"});
}

void ExclusionsTest::damagedStoredListReadsEmptyAndStays_data() {
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<bool>("storedAsData");
    QTest::newRow("not JSON") << QByteArray("_excludedProcesses=@ByteArray([{)\n") << true;
    QTest::newRow("an object") << QByteArray(
                                      "_excludedProcesses=\"@ByteArray({\\\"stableKey\\\":"
                                      "\\\"k\\\",\\\"name\\\":\\\"n\\\"})"
                                      "\"\n")
                               << true;
    QTest::newRow("a number in the array")
        << QByteArray("_excludedProcesses=@ByteArray([1])\n") << true;
    QTest::newRow("text, not data") << QByteArray("_excludedProcesses=[]\n") << false;
}

void ExclusionsTest::damagedStoredListReadsEmptyAndStays() {
    QFETCH(QByteArray, fileText);
    QFETCH(bool, storedAsData);
    const QString path = f->preferences.filePath();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + fileText);
    }
    const QByteArray before = fileBytes(path);
    f->workspace.setRunningApplications({kEditor});
    Preferences preferences(path);
    QCOMPARE(preferences.stored(PreferenceKeys::excludedProcesses).has_value(), storedAsData);
    Monitor monitor(f->workspace, preferences, f->clock);
    QVERIFY(monitor.excludedEntries().isEmpty());
    QVERIFY(monitor.excludedKeys().isEmpty());
    Fixture::settle();
    QCOMPARE(fileBytes(path), before);
}

// One bad entry costs only itself: the others stay excluded, one entry is logged, and the next
// exclusion stores the readable ones with the new one.
void ExclusionsTest::partlyDamagedListKeepsWhatReads() {
    const QString path = f->preferences.filePath();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"ini([General]
_excludedProcesses="@ByteArray([{\"stableKey\":\"name:kernel_task\",\"name\":\"kernel_task\"},3,{\"stableKey\":\"x\"}])"
)ini");
    }
    f->workspace.setRunningApplications({kEditor, kKernel});
    ErrorLogCapture log;
    Preferences preferences(path);
    Monitor monitor(f->workspace, preferences, f->clock);
    QCOMPARE(monitor.excludedEntries(),
             (QList<ExcludedEntry>{{"name:kernel_task", "kernel_task"}}));
    QCOMPARE(log.messages, QStringList{"2 unreadable entries of the exclusion list in " + path +
                                       " are left out"});

    monitor.exclude(named(monitor, QStringLiteral("Editor")));
    QCOMPARE(preferences.stored(PreferenceKeys::excludedProcesses),
             std::optional(QByteArray(R"([{"name":"kernel_task","stableKey":"name:kernel_task"},)"
                                      R"({"name":"Editor","stableKey":"org.example.Editor"}])")));
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), QStringList());
}

void ExclusionsTest::includingAnAbsentKeyChangesNothing() {
    f->workspace.setRunningApplications({kEditor, kKernel});
    Monitor& monitor = f->start();
    monitor.exclude(named(monitor, QStringLiteral("kernel_task")));
    Fixture::settle();
    QSignalSpy writes(f->preferences.notifier(PreferenceKeys::excludedProcesses),
                      &SettingNotifier::changed);
    QSignalSpy entriesChanged(&monitor, &Monitor::excludedEntriesChanged);
    QSignalSpy listChanged(&monitor, &Monitor::publishedProcessesChanged);

    QVERIFY(!monitor.include(QStringLiteral("org.example.Nothing")));
    Fixture::settle();
    QCOMPARE(writes.count(), 0);
    QCOMPARE(entriesChanged.count(), 0);
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(monitor.excludedEntries(),
             (QList<ExcludedEntry>{{"name:kernel_task", "kernel_task"}}));

    QVERIFY(monitor.include(QStringLiteral("name:kernel_task")));
    QCOMPARE(writes.count(), 1);
}

void ExclusionsTest::excludeThenIncludeStoresAnEmptyArray() {
    f->workspace.setRunningApplications({kEditor, kKernel});
    Monitor& monitor = f->start();
    monitor.exclude(monitor.processes().last());
    monitor.exclude(monitor.processes().first());
    monitor.include(QStringLiteral("org.example.Editor"));
    QCOMPARE(monitor.excludedEntries(),
             (QList<ExcludedEntry>{{"name:kernel_task", "kernel_task"}}));
    Fixture::settle();
    QCOMPARE(Fixture::names(monitor.publishedProcesses()), QStringList{"Editor"});

    monitor.include(QStringLiteral("name:kernel_task"));
    QCOMPARE(Preferences(f->preferences.filePath()).stored(PreferenceKeys::excludedProcesses),
             std::optional(QByteArray("[]")));
}

void ExclusionsTest::filters_data() {
    QTest::addColumn<bool>("regularOnly");
    QTest::addColumn<Monitor::ProcessType>("type");
    QTest::addColumn<QStringList>("shown");

    using enum Monitor::ProcessType;
    // History, oldest first: Web (regular, running), Mail (regular, stopped), Agent (accessory,
    // running), Daemon (prohibited, stopped), Chat (regular, stopped, excluded), Tool (regular,
    // running, excluded by name).
    QTest::newRow("regular, all") << true << All << QStringList{"Web", "Mail"};
    QTest::newRow("regular, running") << true << Running << QStringList{"Web"};
    QTest::newRow("regular, stopped") << true << Stopped << QStringList{"Mail"};
    QTest::newRow("everything, all")
        << false << All << QStringList{"Web", "Mail", "Agent", "Daemon"};
    QTest::newRow("everything, running") << false << Running << QStringList{"Web", "Agent"};
    QTest::newRow("everything, stopped") << false << Stopped << QStringList{"Mail", "Daemon"};
}

void ExclusionsTest::filters() {
    QFETCH(bool, regularOnly);
    QFETCH(Monitor::ProcessType, type);
    QFETCH(QStringList, shown);

    using enum ActivationPolicy;
    const QList<TrackedApp> history{
        record("Web", "org.web", Regular, true),
        record("Mail", "org.mail", Regular, false),
        record("Agent", "org.agent", Accessory, true),
        record("Daemon", std::nullopt, Prohibited, false),
        record("Chat", "org.chat", Regular, false),
        record("Tool", std::nullopt, Regular, true),
    };
    const QSet<QString> excluded{"org.chat", "name:Tool", "org.absent"};
    QCOMPARE(Fixture::names(Monitor::filteredProcesses(history, regularOnly, type, excluded)),
             shown);
    QVERIFY(Monitor::filteredProcesses({}, regularOnly, type, excluded).isEmpty());
}

QTEST_MAIN(ExclusionsTest)
#include "tst_exclusions.moc"
