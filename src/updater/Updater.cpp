#include "updater/Updater.h"

#include "common/Clock.h"
#include "updater/AppcastParser.h"
#include "updater/ArchiveDownload.h"
#include "updater/DesktopNotifier.h"
#include "updater/UpdaterDelegate.h"
#include "updater/UserDriver.h"
#include "updater/VersionComparison.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcUpdater, "quorvane.updater", QtInfoMsg)

Updater::Updater(Configuration configuration, std::unique_ptr<UserDriver> userDriver,
                 UpdaterDelegate* delegate, const Clock& clock, Reveal reveal, QObject* parent)
    : QObject(parent),
      m_configuration(std::move(configuration)),
      m_userDriver(std::move(userDriver)),
      m_delegate(delegate),
      m_clock(clock),
      m_reveal(std::move(reveal)),
      m_settings(m_configuration.settingsFilePath),
      m_verifier(m_configuration.publicKey),
      m_notifier(std::make_unique<DesktopNotifier>(m_configuration.applicationName,
                                                   m_configuration.desktopEntry)) {}

Updater::~Updater() = default;

QNetworkAccessManager& Updater::network() {
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
        m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *m_network;
}

std::optional<QString> Updater::start() {
    m_settings.markLaunched();
    const QUrl& feed = m_configuration.feedUrl;
    std::optional<QString> problem;
    if (!feed.isEmpty() &&
        (!feed.isValid() || feed.scheme() != QLatin1String("https") || feed.host().isEmpty())) {
        problem = QStringLiteral("the update feed address %1 is not an HTTPS address")
                      .arg(feed.toDisplayString());
    } else if (!m_configuration.publicKey.isEmpty() && !m_verifier.hasKey()) {
        problem = QStringLiteral("the update signing key is not a base64 Ed25519 public key");
    }
    m_started = !problem;
    setBusy(false);
    return problem;
}

bool Updater::canCheckForUpdates() const {
    return m_started && !m_busy && !m_configuration.feedUrl.isEmpty();
}

bool Updater::automaticallyChecksForUpdates() const {
    return m_settings.automaticChecks();
}

void Updater::setAutomaticallyChecksForUpdates(bool on) {
    m_settings.setAutomaticChecks(on);
}

bool Updater::automaticallyDownloadsUpdates() const {
    return m_settings.automaticDownloads();
}

void Updater::setAutomaticallyDownloadsUpdates(bool on) {
    m_settings.setAutomaticDownloads(on);
}

double Updater::updateCheckInterval() const {
    return m_settings.checkInterval();
}

void Updater::setUpdateCheckInterval(double seconds) {
    m_settings.setCheckInterval(seconds);
}

std::optional<QDateTime> Updater::lastUpdateCheckDate() const {
    return m_settings.lastCheck();
}

void Updater::checkForUpdates() {
    beginCheck(Mode::UserInitiated);
}

void Updater::checkForUpdateInformation() {
    beginCheck(Mode::Silent);
}

std::optional<AppcastItem> Updater::bestUpdate(const QList<AppcastItem>& items,
                                               const QString& current, const QString& skipped) {
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items) {
        if (compareVersions(item.version, current) <= 0) {
            continue;
        }
        if (!skipped.isEmpty() && compareVersions(item.version, skipped) == 0) {
            continue;
        }
        if (!best || compareVersions(item.version, best->version) > 0) {
            best = item;
        }
    }
    return best;
}

HttpsTransfer::Options Updater::transferOptions() const {
    HttpsTransfer::Options options;
    options.extraCaCertificates = m_configuration.extraCaCertificates;
    options.stallTimeoutMs = m_configuration.stallTimeoutMs;
    return options;
}

void Updater::beginCheck(Mode mode) {
    if (!canCheckForUpdates()) {
        return;
    }
    setBusy(true);
    m_feed.clear();
    HttpsTransfer::Options options = transferOptions();
    options.deadlineMs = m_configuration.feedDeadlineMs;
    options.sizeLimit = kFeedSizeLimit;
    options.overLimit = UpdateError::Kind::FeedTooLarge;
    m_feedTransfer = std::make_unique<HttpsTransfer>(network(), m_configuration.feedUrl, options,
                                                     [this](const QByteArray& chunk) {
                                                         m_feed += chunk;
                                                         return true;
                                                     });
    connect(m_feedTransfer.get(), &HttpsTransfer::finished, this,
            [this, mode](const std::optional<UpdateError>& error) { onFeedFinished(mode, error); });
    m_feedTransfer->start();
}

void Updater::onFeedFinished(Mode mode, const std::optional<UpdateError>& transferError) {
    m_feedTransfer.release()->deleteLater();
    m_settings.setLastCheck(m_clock.now());

    std::optional<UpdateError> error = transferError;
    QList<AppcastItem> items;
    if (!error) {
        AppcastParser::Result parsed = AppcastParser::parse(m_feed, m_configuration.feedUrl);
        if (!parsed.error.isEmpty()) {
            error = UpdateError{UpdateError::Kind::MalformedFeed, parsed.error};
        }
        items = std::move(parsed.items);
    }
    m_feed.clear();
    if (error) {
        qCInfo(lcUpdater) << "update check failed:" << error->logText();
        m_delegate->didFailCheck(*error);
        setBusy(false);
        if (mode == Mode::UserInitiated) {
            m_userDriver->showError(error->userMessage());
        }
        return;
    }

    // Asked for by the user, a skipped version is offered all the same.
    const QString skipped = mode == Mode::Silent ? m_settings.skippedVersion() : QString();
    const std::optional<AppcastItem> update =
        bestUpdate(items, m_configuration.currentVersion, skipped);
    if (!update) {
        setBusy(false);
        m_delegate->didNotFindUpdate();
        if (mode == Mode::UserInitiated) {
            m_userDriver->showUpToDate(m_configuration.currentVersion);
        }
        return;
    }
    m_delegate->didFindValidUpdate(*update);
    if (mode == Mode::UserInitiated) {
        setBusy(false);
        offerToUser(*update);
    } else if (m_settings.automaticDownloads() && canDownload()) {
        download(*update, Mode::Silent);
    } else {
        setBusy(false);
        notifyAvailable(*update);
    }
}

void Updater::offerToUser(const AppcastItem& item) {
    m_userDriver->showUpdateFound(
        item, m_configuration.currentVersion, [this, item](UserDriver::UpdateChoice choice) {
            switch (choice) {
                case UserDriver::UpdateChoice::Download:
                    if (!canDownload()) {
                        m_userDriver->showError(
                            UpdateError{UpdateError::Kind::NoPublicKey, {}}.userMessage());
                    } else if (canCheckForUpdates()) {
                        setBusy(true);
                        download(item, Mode::UserInitiated);
                    }
                    break;
                case UserDriver::UpdateChoice::SkipThisVersion:
                    m_settings.setSkippedVersion(item.version);
                    break;
                case UserDriver::UpdateChoice::RemindMeLater:
                    break;
            }
        });
}

void Updater::download(const AppcastItem& item, Mode mode) {
    QString folder = m_configuration.downloadFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    }
    m_download =
        std::make_unique<ArchiveDownload>(network(), m_verifier, item, folder, transferOptions());
    if (mode == Mode::UserInitiated) {
        connect(m_download.get(), &ArchiveDownload::progress, this,
                [this](qint64 received, qint64 total) {
                    m_userDriver->showDownloadProgress(received, total, [this] {
                        if (m_download) {
                            m_download->cancel();
                        }
                    });
                });
    }
    connect(m_download.get(), &ArchiveDownload::finished, this,
            [this, mode](const QString& path, const std::optional<UpdateError>& error) {
                onDownloadFinished(mode, path, error);
            });
    m_download->start();
}

void Updater::onDownloadFinished(Mode mode, const QString& path,
                                 const std::optional<UpdateError>& error) {
    const AppcastItem item = m_download->item();
    m_download.release()->deleteLater();
    setBusy(false);
    if (error) {
        qCInfo(lcUpdater) << "download failed:" << error->logText();
        if (mode == Mode::UserInitiated) {
            m_userDriver->dismiss();
            if (error->kind != UpdateError::Kind::Cancelled) {
                m_userDriver->showError(error->userMessage());
            }
        } else {
            notifyAvailable(item);
        }
        return;
    }
    if (mode == Mode::UserInitiated) {
        m_userDriver->dismiss();
        if (m_reveal) {
            m_reveal(path);
        }
        m_userDriver->showDownloaded(path);
        return;
    }
    m_notifier->notify(
        tr("%1 %2 has been downloaded").arg(m_configuration.applicationName, item.displayVersion()),
        tr("It is in your download folder as %1, with its signature checked. "
           "Install it when it suits you.")
            .arg(QFileInfo(path).fileName()));
}

void Updater::notifyAvailable(const AppcastItem& item) const {
    m_notifier->notify(
        tr("%1 %2 is available").arg(m_configuration.applicationName, item.displayVersion()),
        tr("Open the %1 panel and choose Update available to get it.")
            .arg(m_configuration.applicationName));
}

void Updater::setBusy(bool busy) {
    m_busy = busy;
    const bool canCheck = canCheckForUpdates();
    if (canCheck != m_lastCanCheck) {
        m_lastCanCheck = canCheck;
        Q_EMIT canCheckForUpdatesChanged(canCheck);
    }
}
