#include "services/UpdaterModel.h"

#include "UpdaterFixture.h"
#include "services/Log.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Collects the info and error entries the model writes.
struct LogCapture {
    LogCapture() {
        Log::setSink([this](const LogEntry& entry) {
            (entry.level == LogLevel::Info ? info : errors).append(entry.message);
        });
    }
    ~LogCapture() { Log::setSink({}); }
    QStringList info;
    QStringList errors;
};

UpdaterModel::Setup setupFor(UpdaterFixture& fixture, Updater::Configuration configuration) {
    UpdaterModel::Setup setup;
    setup.configuration = std::move(configuration);
    setup.createUserDriver = [&fixture] {
        return std::make_unique<RecordingUserDriver>(fixture.shown);
    };
    return setup;
}

// Runs the model's operation and waits for the check it started; false when none started.
bool checkRan(UpdaterModel& model, const std::function<void()>& operation) {
    operation();
    if (model.canCheckForUpdates()) {
        return false;
    }
    return QTest::qWaitFor([&] { return model.canCheckForUpdates(); }, 15'000);
}
}  // namespace

class UpdaterModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void publishesWhatChecksFind() {
        LogCapture log;
        UpdaterFixture fixture;
        fixture.serveFeed({fixture.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", "archive")});
        UpdaterModel model(setupFor(fixture, fixture.configuration()), fixture.clock);
        QVERIFY(model.updater() != nullptr);
        QVERIFY(model.canCheckForUpdates());
        QVERIFY(!model.isUpdateAvailable());
        QSignalSpy canCheck(&model, &UpdaterModel::canCheckForUpdatesChanged);
        QSignalSpy available(&model, &UpdaterModel::isUpdateAvailableChanged);

        QVERIFY(checkRan(model, [&] { model.checkForUpdates(); }));
        QVERIFY(model.isUpdateAvailable());
        QCOMPARE(log.info, QStringList{u"Update available: 0.2.0"_qs});
        // Off while the check ran, on again after.
        QCOMPARE(canCheck.size(), 2);
        QCOMPARE(canCheck[0][0].toBool(), false);
        QCOMPARE(canCheck[1][0].toBool(), true);

        // A later report of no update takes the flag back, which hides the panel's button.
        fixture.serveFeed({});
        QVERIFY(checkRan(model, [&] { model.updater()->checkForUpdateInformation(); }));
        QVERIFY(!model.isUpdateAvailable());
        QCOMPARE(log.info, (QStringList{u"Update available: 0.2.0"_qs, u"No update found."_qs}));
        QCOMPARE(available.size(), 2);
        QVERIFY(log.errors.isEmpty());
    }

    void aFailedStartIsLoggedAndTheUpdaterKept() {
        LogCapture log;
        UpdaterFixture fixture;
        auto configuration = fixture.configuration();
        configuration.publicKey = u"not a key"_qs;
        UpdaterModel model(setupFor(fixture, configuration), fixture.clock);
        QCOMPARE(log.errors,
                 QStringList{u"Failed to start updater: the update signing key is not a base64 "
                             "Ed25519 public key"_qs});
        QVERIFY(model.updater() != nullptr);
        QVERIFY(!model.canCheckForUpdates());
        model.checkIfDue();
        model.checkForUpdates();
        QCOMPARE(fixture.https.connections, 0);
    }

    void checkIfDue_data() {
        QTest::addColumn<bool>("automaticChecks");
        QTest::addColumn<double>("interval");
        QTest::addColumn<qint64>("lastCheckSecondsAgo");  // -1: never checked
        QTest::addColumn<bool>("checks");

        QTest::newRow("checks off") << false << 86400.0 << qint64(-1) << false;
        QTest::newRow("never checked") << true << 86400.0 << qint64(-1) << true;
        QTest::newRow("23 h after, daily") << true << 86400.0 << qint64(23 * 3600) << false;
        QTest::newRow("24 h after, daily") << true << 86400.0 << qint64(24 * 3600) << true;
        QTest::newRow("25 h after, daily") << true << 86400.0 << qint64(25 * 3600) << true;
        QTest::newRow("2 h after, hourly") << true << 3600.0 << qint64(2 * 3600) << true;
        QTest::newRow("6 days after, weekly") << true << 604800.0 << qint64(6 * 86400) << false;
        QTest::newRow("last check in the future") << true << 86400.0 << qint64(-3600) << true;
    }

    void checkIfDue() {
        QFETCH(bool, automaticChecks);
        QFETCH(double, interval);
        QFETCH(qint64, lastCheckSecondsAgo);
        QFETCH(bool, checks);
        UpdaterFixture fixture;
        fixture.serveFeed({});
        UpdaterSettings settings(fixture.configuration().settingsFilePath);
        settings.setAutomaticChecks(automaticChecks);
        settings.setCheckInterval(interval);
        if (lastCheckSecondsAgo != -1) {
            settings.setLastCheck(fixture.clock.now().addSecs(-lastCheckSecondsAgo));
        }
        UpdaterModel model(setupFor(fixture, fixture.configuration()), fixture.clock);

        QCOMPARE(checkRan(model, [&] { model.checkIfDue(); }), checks);
        QCOMPARE(fixture.https.requests.size(), checks ? 1 : 0);
        if (checks) {
            QCOMPARE(model.updater()->lastUpdateCheckDate(), fixture.clock.now());
            // Just checked: not due again.
            QVERIFY(!checkRan(model, [&] { model.checkIfDue(); }));
        }
    }
};

QTEST_GUILESS_MAIN(UpdaterModelTest)
#include "tst_model.moc"
