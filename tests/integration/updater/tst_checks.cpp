#include "NotificationServer.h"
#include "UpdaterFixture.h"
#include "updater/UpdaterSettings.h"

#include <QTest>

using Release = AppcastFixture::Release;
using Configure = std::function<void(UpdaterFixture&, Updater::Configuration&)>;
Q_DECLARE_METATYPE(Configure)

namespace {
Release release(UpdaterFixture& fixture, const QString& version) {
    return fixture.publish(version, "/Quorvane-" + version.toLatin1() + ".tar.gz",
                           "archive of " + version.toLatin1());
}
}  // namespace

class UpdaterChecksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offersTheNewestNewerRelease() {
        UpdaterFixture fixture;
        fixture.serveFeed({release(fixture, u"0.0.9"_qs), release(fixture, u"0.2.0"_qs),
                           release(fixture, u"0.1.10"_qs)});
        auto updater = fixture.makeUpdater();
        QVERIFY(updater->canCheckForUpdates());
        QVERIFY(!updater->lastUpdateCheckDate());

        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.found, QStringList{u"0.2.0"_qs});
        QCOMPARE(fixture.shown.offered.size(), 1);
        QCOMPARE(fixture.shown.offered[0].version, u"0.2.0"_qs);
        QCOMPARE(fixture.shown.offered[0].enclosureLength, qint64(16));  // "archive of 0.2.0"
        QCOMPARE(fixture.shown.offered[0].releaseNotes, u"<p>Faster &amp; <b>smaller</b>.</p>"_qs);
        QVERIFY(fixture.shown.errors.isEmpty());
        QCOMPARE(updater->lastUpdateCheckDate(), fixture.clock.now());
        QCOMPARE(fixture.https.requests, QList<QByteArray>{"/appcast.xml"});
    }

    void saysUpToDateWhenNothingIsNewer() {
        UpdaterFixture fixture;
        // A pre-release of our own version is older than it.
        fixture.serveFeed({release(fixture, u"0.1.0"_qs), release(fixture, u"0.1.0-beta2"_qs)});
        auto updater = fixture.makeUpdater();
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.shown.upToDate, 1);
        QCOMPARE(fixture.notFound, 1);
        QVERIFY(fixture.found.isEmpty());
        QVERIFY(fixture.shown.offered.isEmpty());
    }

    void followsARedirectThatStaysOnHttps() {
        UpdaterFixture fixture;
        fixture.serveFeed({release(fixture, u"0.2.0"_qs)});
        fixture.https.redirect("/moved.xml", fixture.https.url(u"/appcast.xml"_qs));
        auto configuration = fixture.configuration();
        configuration.feedUrl = fixture.https.url(u"/moved.xml"_qs);
        auto updater = fixture.makeUpdater(configuration);
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.found, QStringList{u"0.2.0"_qs});
        QCOMPARE(fixture.https.requests, (QList<QByteArray>{"/moved.xml", "/appcast.xml"}));
    }

    void failuresAreShownInWordsAndChangeNothing_data() {
        QTest::addColumn<Configure>("configure");
        QTest::addColumn<QString>("message");

        const QString unreadable = u"The update information could not be read."_qs;
        const QString tooLarge =
            u"The update information is far larger than expected and was not read."_qs;
        QTest::newRow("malformed feed")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   f.https.serve("/appcast.xml", "<rss><channel><item><title>0.2");
               })
            << unreadable;
        QTest::newRow("not a feed") << Configure([](UpdaterFixture& f, Updater::Configuration&) {
            f.https.serve("/appcast.xml", "<html><body>Hello</body></html>");
        }) << unreadable;
        // One byte past 1 MiB, announced in the header or not.
        const QByteArray oversized =
            AppcastFixture::feed(QByteArray(1024 * 1024, ' ')).left(1024 * 1024 + 1);
        QTest::newRow("oversized feed, announced")
            << Configure([oversized](UpdaterFixture& f, Updater::Configuration&) {
                   f.https.serve("/appcast.xml", oversized);
               })
            << tooLarge;
        QTest::newRow("oversized feed, unannounced")
            << Configure([oversized](UpdaterFixture& f, Updater::Configuration&) {
                   f.https.serve("/appcast.xml", HttpsTestServer::Response::unannounced(oversized));
               })
            << tooLarge;
        QTest::newRow("server stalls") << Configure([](UpdaterFixture& f, Updater::Configuration&) {
            f.https.serve("/appcast.xml", HttpsTestServer::Response::stalling());
        }) << u"The update server stopped answering. Try again later."_qs;
        QTest::newRow("redirect to plain HTTP")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   f.plain.serve("/appcast.xml", AppcastFixture::feed({}));
                   f.https.redirect("/appcast.xml", f.plain.url(u"/appcast.xml"_qs));
               })
            << u"The update server tried to switch to an insecure connection, so the transfer "
               "was stopped."_qs;
        QTest::newRow("certificate not trusted")
            << Configure([](UpdaterFixture& f, Updater::Configuration& configuration) {
                   f.serveFeed({});
                   configuration.extraCaCertificates.clear();
               })
            << u"The update server's identity could not be verified, so the connection was "
               "refused."_qs;
        QTest::newRow("missing feed")
            << Configure([](UpdaterFixture& f, Updater::Configuration& configuration) {
                   configuration.feedUrl = f.https.url(u"/gone.xml"_qs);
               })
            << u"The update server could not provide the update information right now. Try "
               "again later."_qs;
        QTest::newRow("no network")
            << Configure([](UpdaterFixture&, Updater::Configuration& configuration) {
                   configuration.feedUrl = UpdaterFixture::unreachableFeedUrl();
               })
            << u"The update server could not be reached. Check your network connection and try "
               "again."_qs;
    }

    void failuresAreShownInWordsAndChangeNothing() {
        QFETCH(Configure, configure);
        QFETCH(QString, message);
        UpdaterFixture fixture;
        auto configuration = fixture.configuration();
        configure(fixture, configuration);
        auto updater = fixture.makeUpdater(configuration);

        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.shown.errors, QStringList{message});
        QCOMPARE(fixture.failed.size(), 1);
        QVERIFY(fixture.found.isEmpty());
        QCOMPARE(fixture.notFound, 0);
        QCOMPARE(fixture.shown.upToDate, 0);
        QCOMPARE(fixture.plain.connections, 0);
        QVERIFY(updater->canCheckForUpdates());
    }

    void aPlainHttpFeedIsNeverContacted() {
        UpdaterFixture fixture;
        auto configuration = fixture.configuration();
        configuration.feedUrl = fixture.plain.url(u"/appcast.xml"_qs);
        Updater updater(configuration, std::make_unique<RecordingUserDriver>(fixture.shown),
                        &fixture, fixture.clock, {});
        const std::optional<QString> failure = updater.start();
        QVERIFY(failure.has_value());
        QVERIFY2(failure->contains(u"not an HTTPS address"_qs), qPrintable(*failure));
        QVERIFY(!updater.canCheckForUpdates());
        updater.checkForUpdates();
        updater.checkForUpdateInformation();
        QVERIFY(!updater.canCheckForUpdates());
        QCOMPARE(fixture.plain.connections, 0);
    }

    void withoutAFeedThereAreNoChecks() {
        UpdaterFixture fixture;
        auto configuration = fixture.configuration();
        configuration.feedUrl = QUrl();
        UpdaterSettings settings(configuration.settingsFilePath);
        QVERIFY(!settings.hasLaunchedBefore());
        Updater updater(configuration, std::make_unique<RecordingUserDriver>(fixture.shown),
                        &fixture, fixture.clock, {});
        QCOMPARE(updater.start(), std::nullopt);
        // The marker is set all the same: the first-launch rule reads it.
        QVERIFY(settings.hasLaunchedBefore());
        QVERIFY(!updater.canCheckForUpdates());
        updater.checkForUpdates();
        QVERIFY(!updater.canCheckForUpdates());
        QCOMPARE(fixture.https.connections, 0);
    }

    void aSkippedVersionIsNotOfferedAgain() {
        UpdaterFixture fixture;
        NotificationServer notifications;
        QVERIFY(notifications.start());
        fixture.serveFeed({release(fixture, u"0.2.0"_qs)});
        auto updater = fixture.makeUpdater(UserDriver::UpdateChoice::SkipThisVersion);
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.shown.offered.size(), 1);

        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdateInformation(); }));
        QCOMPARE(fixture.notFound, 1);
        QCOMPARE(fixture.found, QStringList{u"0.2.0"_qs});  // from the first check only
        // A later release is offered again.
        fixture.serveFeed({release(fixture, u"0.2.0"_qs), release(fixture, u"0.3.0"_qs)});
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdateInformation(); }));
        QCOMPARE(fixture.found, (QStringList{u"0.2.0"_qs, u"0.3.0"_qs}));
        QTRY_COMPARE(notifications.received.size(), 1);
        QCOMPARE(notifications.received[0][2].toString(), u"Quorvane 0.3.0 is available"_qs);
    }

    void aSilentCheckNotifiesAndShowsNoDialog() {
        UpdaterFixture fixture;
        NotificationServer notifications;
        QVERIFY(notifications.start());
        fixture.serveFeed({release(fixture, u"0.2.0"_qs)});
        auto updater = fixture.makeUpdater();
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdateInformation(); }));
        QCOMPARE(fixture.found, QStringList{u"0.2.0"_qs});
        QVERIFY(fixture.shown.offered.isEmpty());
        QTRY_COMPARE(notifications.received.size(), 1);
        QCOMPARE(notifications.received[0],
                 (QVariantList{
                     u"Quorvane"_qs, u"org.quorvane.Quorvane"_qs, u"Quorvane 0.2.0 is available"_qs,
                     u"Open the Quorvane panel and choose Update available to get it."_qs}));
        QVERIFY(fixture.downloadFolderEntries().isEmpty());
    }

    void aSilentCheckWithAutomaticDownloadsDownloadsAndVerifiesFirst() {
        UpdaterFixture fixture;
        NotificationServer notifications;
        QVERIFY(notifications.start());
        fixture.serveFeed({release(fixture, u"0.2.0"_qs)});
        auto updater = fixture.makeUpdater();
        updater->setAutomaticallyDownloadsUpdates(true);
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdateInformation(); }));
        QCOMPARE(fixture.downloadFolderEntries(), QStringList{u"Quorvane-0.2.0.tar.gz"_qs});
        QTRY_COMPARE(notifications.received.size(), 1);
        QCOMPARE(notifications.received[0][2].toString(), u"Quorvane 0.2.0 has been downloaded"_qs);
        QCOMPARE(notifications.received[0][3].toString(),
                 u"It is in your download folder as Quorvane-0.2.0.tar.gz, with its signature "
                 "checked. Install it when it suits you."_qs);
        // Silent means silent: no dialog, no file manager popping up.
        QVERIFY(fixture.shown.downloaded.isEmpty());
        QVERIFY(fixture.revealed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(UpdaterChecksTest)
#include "tst_checks.moc"
