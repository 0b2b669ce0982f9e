#pragma once

#include "updater/AppcastItem.h"
#include "updater/HttpsTransfer.h"
#include "updater/SignatureVerifier.h"
#include "updater/UpdateError.h"
#include "updater/UpdaterSettings.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ArchiveDownload;
class Clock;
class DesktopNotifier;
class QNetworkAccessManager;
class UpdaterDelegate;
class UserDriver;

// The application's software updater: reads the appcast feed over verified HTTPS, compares the
// offered versions with ours, and downloads a newer release's archive, verified, into the
// user's download folder, then shows it in the file manager. It never opens, unpacks, runs or
// installs what it downloads. A user-initiated check talks to the user through the UserDriver;
// a silent check shows at most a desktop notification (downloading and verifying first when
// automatic downloads are on). Without a feed address there are no checks; without a public
// key there are no downloads. Main thread only.
class Updater : public QObject {
    Q_OBJECT

public:
    struct Configuration {
        QUrl feedUrl;       // empty: checks are off
        QString publicKey;  // base64 Ed25519; empty: downloads are refused
        QString currentVersion;
        QString applicationName;
        QString desktopEntry;
        QString settingsFilePath;
        QString downloadFolder;  // empty: the user's download folder
        QList<QSslCertificate> extraCaCertificates;
        int stallTimeoutMs = 30'000;
        int feedDeadlineMs = 60'000;

        // The feed address and key this build was made with.
        static Configuration builtIn();
    };
    static constexpr qint64 kFeedSizeLimit = 1024 * 1024;

    using Reveal = std::function<void(const QString& path)>;

    Updater(Configuration configuration, std::unique_ptr<UserDriver> userDriver,
            UpdaterDelegate* delegate, const Clock& clock, Reveal reveal,
            QObject* parent = nullptr);
    ~Updater() override;

    // Sets the first-launch marker and checks the configuration; the reason when it is unusable.
    std::optional<QString> start();

    // False before start, without a usable feed address, and while a check or download runs.
    bool canCheckForUpdates() const;
    bool canDownload() const { return m_verifier.hasKey(); }
    const Configuration& configuration() const { return m_configuration; }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on);
    double updateCheckInterval() const;
    void setUpdateCheckInterval(double seconds);
    std::optional<QDateTime> lastUpdateCheckDate() const;

    // With the dialogs: up to date, version X available (Download / Skip This Version / Remind
    // Me Later), errors.
    void checkForUpdates();
    // Silent: the delegate hears the outcome, the user sees a notification at most.
    void checkForUpdateInformation();

    // The newest item newer than `current` and not `skipped`, if any.
    static std::optional<AppcastItem> bestUpdate(const QList<AppcastItem>& items,
                                                 const QString& current, const QString& skipped);

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    enum class Mode { UserInitiated, Silent };

    void beginCheck(Mode mode);
    void onFeedFinished(Mode mode, const std::optional<UpdateError>& error);
    void offerToUser(const AppcastItem& item);
    void download(const AppcastItem& item, Mode mode);
    void onDownloadFinished(Mode mode, const QString& path,
                            const std::optional<UpdateError>& error);
    void notifyAvailable(const AppcastItem& item) const;
    void setBusy(bool busy);
    HttpsTransfer::Options transferOptions() const;
    QNetworkAccessManager& network();

    Configuration m_configuration;
    std::unique_ptr<UserDriver> m_userDriver;
    UpdaterDelegate* m_delegate;
    const Clock& m_clock;
    Reveal m_reveal;
    UpdaterSettings m_settings;
    SignatureVerifier m_verifier;
    std::unique_ptr<DesktopNotifier> m_notifier;
    // Made for the first check: the network stack is megabytes that most sessions never touch.
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HttpsTransfer> m_feedTransfer;
    QByteArray m_feed;
    std::unique_ptr<ArchiveDownload> m_download;
    bool m_started = false;
    bool m_busy = false;
    bool m_lastCanCheck = false;
};
