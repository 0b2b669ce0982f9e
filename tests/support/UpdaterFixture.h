#pragma once

#include "AppcastFixture.h"
#include "HttpsTestServer.h"
#include "ManualClock.h"
#include "RecordingUserDriver.h"
#include "TestCertificates.h"
#include "UpdateSigning.h"
#include "updater/Updater.h"
#include "updater/UpdaterDelegate.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// Everything one updater test needs: a loopback HTTPS server that the client trusts through a
// CA made for this run, a plain HTTP server that must never be reached, a signing key, a
// download folder and a settings file of its own.
struct UpdaterFixture : UpdaterDelegate {
    // Certificates cost a few openssl runs: one set per test program.
    static const TestCertificates& certificates() {
        static QTemporaryDir folder;
        static const TestCertificates made = TestCertificates::make(folder.path());
        return made;
    }

    UpdaterFixture() : https(certificates().server, certificates().serverKey) {
        if (!certificates().error.isEmpty()) {
            qFatal("%s", qPrintable(certificates().error));
        }
        if (!https.listen() || !plain.listen()) {
            qFatal("the loopback servers do not listen");
        }
    }

    void didFindValidUpdate(const AppcastItem& item) override { found.append(item.version); }
    void didNotFindUpdate() override { ++notFound; }
    void didFailCheck(const UpdateError& error) override { failed.append(error.kind); }

    // An https address on loopback where nothing listens any more: as if there were no network.
    static QUrl unreachableFeedUrl() {
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost)) {
            qFatal("no loopback port");
        }
        return QUrl(u"https://127.0.0.1:%1/appcast.xml"_qs.arg(closed.serverPort()));
    }

    Updater::Configuration configuration() {
        Updater::Configuration configuration;
        configuration.feedUrl = https.url(u"/appcast.xml"_qs);
        configuration.publicKey = signing.publicKey();
        configuration.currentVersion = u"0.1.0"_qs;
        configuration.applicationName = u"Quorvane"_qs;
        configuration.desktopEntry = u"org.quorvane.Quorvane"_qs;
        configuration.settingsFilePath = folder.filePath(u"quorvane.conf"_qs);
        configuration.downloadFolder = folder.filePath(u"Downloads"_qs);
        configuration.extraCaCertificates = {certificates().authority};
        configuration.stallTimeoutMs = 1500;
        return configuration;
    }

    std::unique_ptr<Updater> makeUpdater(
        Updater::Configuration configuration,
        std::optional<UserDriver::UpdateChoice> answer = std::nullopt) {
        auto updater = std::make_unique<Updater>(
            std::move(configuration), std::make_unique<RecordingUserDriver>(shown, answer), this,
            clock, [this](const QString& path) { revealed.append(path); });
        if (auto failure = updater->start()) {
            qFatal("the updater does not start: %s", qPrintable(*failure));
        }
        return updater;
    }
    std::unique_ptr<Updater> makeUpdater(
        std::optional<UserDriver::UpdateChoice> answer = std::nullopt) {
        return makeUpdater(configuration(), answer);
    }

    // Serves a release archive at `path` and returns its feed entry, signed with our key.
    AppcastFixture::Release publish(const QString& version, const QByteArray& path,
                                    const QByteArray& content) {
        https.serve(path, content);
        return {version, https.url(QString::fromLatin1(path)), content.size(),
                signing.sign(content)};
    }

    void serveFeed(const QList<AppcastFixture::Release>& releases) {
        QByteArray items;
        for (const auto& release : releases) {
            items += AppcastFixture::item(release);
        }
        https.serve("/appcast.xml", AppcastFixture::feed(items));
    }

    // Runs a check and waits until it, and any download it starts, has finished.
    static bool runToEnd(Updater& updater, const std::function<void()>& check) {
        QSignalSpy settled(&updater, &Updater::canCheckForUpdatesChanged);
        check();
        if (updater.canCheckForUpdates()) {
            return false;  // nothing started
        }
        return QTest::qWaitFor([&] { return updater.canCheckForUpdates(); }, 15'000);
    }

    QStringList downloadFolderEntries() const {
        return QDir(folder.filePath(u"Downloads"_qs))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    HttpsTestServer https;
    HttpsTestServer plain;
    UpdateSigning signing;
    ManualClock clock;
    RecordingUserDriver::Log shown;
    QStringList found;
    int notFound = 0;
    QList<UpdateError::Kind> failed;
    QStringList revealed;
};
