#include "UpdaterFixture.h"

#include <QFile>
#include <QTest>

using Release = AppcastFixture::Release;
using Configure = std::function<void(UpdaterFixture&, Updater::Configuration&)>;
Q_DECLARE_METATYPE(Configure)

namespace {
const QByteArray kArchive = "the 0.2.0 archive, gzip in real life";

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}
}  // namespace

class UpdaterDownloadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aVerifiedDownloadLandsInTheDownloadFolderAndIsRevealed() {
        UpdaterFixture fixture;
        fixture.serveFeed({fixture.publish(u"0.2.0"_qs, "/dl/Quorvane-0.2.0.tar.gz", kArchive)});
        auto updater = fixture.makeUpdater(UserDriver::UpdateChoice::Download);
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));

        const QString saved = fixture.folder.filePath(u"Downloads/Quorvane-0.2.0.tar.gz"_qs);
        QCOMPARE(fixture.shown.errors, QStringList());
        QCOMPARE(fixture.downloadFolderEntries(), QStringList{u"Quorvane-0.2.0.tar.gz"_qs});
        QCOMPARE(readFile(saved), kArchive);
        QCOMPARE(fixture.revealed, QStringList{saved});
        QCOMPARE(fixture.shown.downloaded, QStringList{saved});
        QCOMPARE(fixture.shown.lastProgress, qint64(kArchive.size()));
        // Downloaded, not installed: nothing made it executable.
        QVERIFY(
            !(QFile::permissions(saved) & (QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther)));
    }

    void refusalsLeaveNothingBehind_data() {
        QTest::addColumn<Configure>("configure");
        QTest::addColumn<QString>("message");

        const QString badSignature =
            u"The downloaded update does not carry a valid signature from its developers, so it "
            "was deleted."_qs;
        const QString wrongLength =
            u"The downloaded update is not the size it was announced with, so it was deleted."_qs;
        QTest::newRow("signed with another key")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
                   release.signature = UpdateSigning().sign(kArchive);
                   f.serveFeed({release});
               })
            << badSignature;
        QTest::newRow("content changed after signing")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
                   QByteArray tampered = kArchive;
                   tampered[0] = 'T';
                   f.https.serve("/Quorvane-0.2.0.tar.gz", tampered);
                   f.serveFeed({release});
               })
            << badSignature;
        QTest::newRow("no signature") << Configure([](UpdaterFixture& f, Updater::Configuration&) {
            Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
            release.signature.clear();
            f.serveFeed({release});
        }) << badSignature;
        QTest::newRow("shorter than declared")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
                   release.length += 1;
                   f.serveFeed({release});
               })
            << wrongLength;
        QTest::newRow("longer than declared, announced")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
                   f.https.serve("/Quorvane-0.2.0.tar.gz", kArchive + "more");
                   f.serveFeed({release});
               })
            << wrongLength;
        QTest::newRow("longer than declared, unannounced")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
                   f.https.serve("/Quorvane-0.2.0.tar.gz",
                                 HttpsTestServer::Response::unannounced(kArchive + "more"));
                   f.serveFeed({release});
               })
            << wrongLength;
        QTest::newRow("archive over plain HTTP")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
                   f.plain.serve("/Quorvane-0.2.0.tar.gz", kArchive);
                   release.archive = f.plain.url(u"/Quorvane-0.2.0.tar.gz"_qs);
                   f.serveFeed({release});
               })
            << u"The update address does not use a secure connection, so it was not contacted."_qs;
        QTest::newRow("archive redirected to plain HTTP")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
                   f.plain.serve("/Quorvane-0.2.0.tar.gz", kArchive);
                   f.https.redirect("/Quorvane-0.2.0.tar.gz",
                                    f.plain.url(u"/Quorvane-0.2.0.tar.gz"_qs));
                   f.serveFeed({release});
               })
            << u"The update server tried to switch to an insecure connection, so the transfer "
               "was stopped."_qs;
        QTest::newRow("server stalls mid-download")
            << Configure([](UpdaterFixture& f, Updater::Configuration&) {
                   Release release = f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive);
                   f.https.serve("/Quorvane-0.2.0.tar.gz", HttpsTestServer::Response::stalling());
                   f.serveFeed({release});
               })
            << u"The update server stopped answering. Try again later."_qs;
        QTest::newRow("no public key in this build")
            << Configure([](UpdaterFixture& f, Updater::Configuration& configuration) {
                   f.serveFeed({f.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive)});
                   configuration.publicKey.clear();
               })
            << u"This build cannot verify downloaded updates, so it does not download them. "
               "Get the new version from the project's website."_qs;
    }

    void refusalsLeaveNothingBehind() {
        QFETCH(Configure, configure);
        QFETCH(QString, message);
        UpdaterFixture fixture;
        auto configuration = fixture.configuration();
        configure(fixture, configuration);
        auto updater = fixture.makeUpdater(configuration, UserDriver::UpdateChoice::Download);

        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.shown.errors, QStringList{message});
        QCOMPARE(fixture.downloadFolderEntries(), QStringList());
        QVERIFY(fixture.revealed.isEmpty());
        QVERIFY(fixture.shown.downloaded.isEmpty());
        QCOMPARE(fixture.plain.connections, 0);
        QVERIFY(updater->canCheckForUpdates());
    }

    void hostileNamesAreSanitised_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("saved");
        QTest::newRow("encoded parent folder")
            << QByteArray("/dl/..%2F..%2Fevil.tar.gz") << u"_.._evil.tar.gz"_qs;
        QTest::newRow("leading dot") << QByteArray("/dl/.profile") << u"profile"_qs;
        QTest::newRow("encoded slash") << QByteArray("/dl/bin%2Fsh") << u"bin_sh"_qs;
        QTest::newRow("only dots") << QByteArray("/dl/...") << u"update"_qs;
        QTest::newRow("control character") << QByteArray("/dl/a%0Ab.zip") << u"a_b.zip"_qs;
    }

    void hostileNamesAreSanitised() {
        QFETCH(QByteArray, path);
        QFETCH(QString, saved);
        UpdaterFixture fixture;
        fixture.serveFeed({fixture.publish(u"0.2.0"_qs, path, kArchive)});
        auto updater = fixture.makeUpdater(UserDriver::UpdateChoice::Download);
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.shown.errors, QStringList());
        QCOMPARE(fixture.https.requests.last(), path);
        QCOMPARE(fixture.downloadFolderEntries(), QStringList{saved});
        QCOMPARE(QDir(fixture.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{u"Downloads"_qs, u"quorvane.conf"_qs}));
    }

    void anExistingFileIsNeverReplaced() {
        UpdaterFixture fixture;
        fixture.serveFeed({fixture.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive)});
        QVERIFY(QDir().mkpath(fixture.folder.filePath(u"Downloads"_qs)));
        const QString existing = fixture.folder.filePath(u"Downloads/Quorvane-0.2.0.tar.gz"_qs);
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
        file.close();

        auto updater = fixture.makeUpdater(UserDriver::UpdateChoice::Download);
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.shown.errors, QStringList());
        QCOMPARE(readFile(existing), QByteArray("the user's own file"));
        const QString saved = fixture.folder.filePath(u"Downloads/Quorvane-0.2.0 (2).tar.gz"_qs);
        QCOMPARE(readFile(saved), kArchive);
        QCOMPARE(fixture.revealed, QStringList{saved});
        QCOMPARE(fixture.downloadFolderEntries().size(), 2);
    }

    void aDownloadFolderThatCannotBeMadeIsReported() {
        UpdaterFixture fixture;
        fixture.serveFeed({fixture.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", kArchive)});
        // A regular file where the folder's parent should be: refused even for root.
        QFile blocker(fixture.folder.filePath(u"blocker"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto configuration = fixture.configuration();
        configuration.downloadFolder = fixture.folder.filePath(u"blocker/Downloads"_qs);
        auto updater = fixture.makeUpdater(configuration, UserDriver::UpdateChoice::Download);
        QVERIFY(UpdaterFixture::runToEnd(*updater, [&] { updater->checkForUpdates(); }));
        QCOMPARE(fixture.shown.errors,
                 QStringList{u"The update could not be saved in your download folder."_qs});
        QVERIFY(fixture.revealed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(UpdaterDownloadsTest)
#include "tst_downloads.moc"
