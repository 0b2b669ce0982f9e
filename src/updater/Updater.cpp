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
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcUpdater, "quorvane.updater", QtInfoMsg)

Updater::Updater(Configuration configuration, std::unique_ptr<UserDriver> userDriver,
                 UpdaterDelegate* delegate, const Clock& clock, Reveal reveal, QObject* parent)
    : QObject(parent),
      configuration_(std::move(configuration)),
      userDriver_(std::move(userDriver)),
      delegate_(delegate),
      clock_(clock),
      reveal_(std::move(reveal)),
      settings_(configuration_.settingsFilePath),
      verifier_(configuration_.publicKey),
      notifier_(std::make_unique<DesktopNotifier>(configuration_.applicationName,
                                                  configuration_.desktopEntry)) {
    network_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

Updater::~Updater() = default;

std::optional<QString> Updater::start() {
    settings_.markLaunched();
    const QUrl& feed = configuration_.feedUrl;
    std::optional<QString> problem;
    if (!feed.isEmpty() &&
        (!feed.isValid() || feed.scheme() != QLatin1String("https") || feed.host().isEmpty())) {
        problem = QStringLiteral("the update feed address %1 is not an HTTPS address")
                      .arg(feed.toDisplayString());
    } else if (!configuration_.publicKey.isEmpty() && !verifier_.hasKey()) {
        problem = QStringLiteral("the update signing key is not a base64 Ed25519 public key");
    }
    started_ = !problem;
    setBusy(false);
    return problem;
}

bool Updater::canCheckForUpdates() const {
    return started_ && !busy_ && !configuration_.feedUrl.isEmpty();
}

bool Updater::automaticallyChecksForUpdates() const {
    return settings_.automaticChecks();
}

void Updater::setAutomaticallyChecksForUpdates(bool on) {
    settings_.setAutomaticChecks(on);
}

bool Updater::automaticallyDownloadsUpdates() const {
    return settings_.automaticDownloads();
}

void Updater::setAutomaticallyDownloadsUpdates(bool on) {
    settings_.setAutomaticDownloads(on);
}

double Updater::updateCheckInterval() const {
    return settings_.checkInterval();
}

void Updater::setUpdateCheckInterval(double seconds) {
    settings_.setCheckInterval(seconds);
}

std::optional<QDateTime> Updater::lastUpdateCheckDate() const {
    return settings_.lastCheck();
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
    options.extraCaCertificates = configuration_.extraCaCertificates;
    options.stallTimeoutMs = configuration_.stallTimeoutMs;
    return options;
}

void Updater::beginCheck(Mode mode) {
    if (!canCheckForUpdates()) {
        return;
    }
    setBusy(true);
    feed_.clear();
    HttpsTransfer::Options options = transferOptions();
    options.deadlineMs = configuration_.feedDeadlineMs;
    options.sizeLimit = kFeedSizeLimit;
    options.overLimit = UpdateError::Kind::FeedTooLarge;
    feedTransfer_ = std::make_unique<HttpsTransfer>(network_, configuration_.feedUrl, options,
                                                    [this](const QByteArray& chunk) {
                                                        feed_ += chunk;
                                                        return true;
                                                    });
    connect(feedTransfer_.get(), &HttpsTransfer::finished, this,
            [this, mode](const std::optional<UpdateError>& error) { onFeedFinished(mode, error); });
    feedTransfer_->start();
}

void Updater::onFeedFinished(Mode mode, const std::optional<UpdateError>& transferError) {
    feedTransfer_.release()->deleteLater();
    settings_.setLastCheck(clock_.now());

    std::optional<UpdateError> error = transferError;
    QList<AppcastItem> items;
    if (!error) {
        AppcastParser::Result parsed = AppcastParser::parse(feed_, configuration_.feedUrl);
        if (!parsed.error.isEmpty()) {
            error = UpdateError{UpdateError::Kind::MalformedFeed, parsed.error};
        }
        items = std::move(parsed.items);
    }
    feed_.clear();
    if (error) {
        qCInfo(lcUpdater) << "update check failed:" << error->logText();
        setBusy(false);
        if (mode == Mode::UserInitiated) {
            userDriver_->showError(error->userMessage());
        }
        return;
    }

    // Asked for by the user, a skipped version is offered all the same.
    const QString skipped = mode == Mode::Silent ? settings_.skippedVersion() : QString();
    const std::optional<AppcastItem> update =
        bestUpdate(items, configuration_.currentVersion, skipped);
    if (!update) {
        setBusy(false);
        delegate_->didNotFindUpdate();
        if (mode == Mode::UserInitiated) {
            userDriver_->showUpToDate(configuration_.currentVersion);
        }
        return;
    }
    delegate_->didFindValidUpdate(*update);
    if (mode == Mode::UserInitiated) {
        setBusy(false);
        offerToUser(*update);
    } else if (settings_.automaticDownloads() && canDownload()) {
        download(*update, Mode::Silent);
    } else {
        setBusy(false);
        notifyAvailable(*update);
    }
}

void Updater::offerToUser(const AppcastItem& item) {
    userDriver_->showUpdateFound(
        item, configuration_.currentVersion, [this, item](UserDriver::UpdateChoice choice) {
            switch (choice) {
                case UserDriver::UpdateChoice::Download:
                    if (!canDownload()) {
                        userDriver_->showError(
                            UpdateError{UpdateError::Kind::NoPublicKey, {}}.userMessage());
                    } else if (canCheckForUpdates()) {
                        setBusy(true);
                        download(item, Mode::UserInitiated);
                    }
                    break;
                case UserDriver::UpdateChoice::SkipThisVersion:
                    settings_.setSkippedVersion(item.version);
                    break;
                case UserDriver::UpdateChoice::RemindMeLater:
                    break;
            }
        });
}

void Updater::download(const AppcastItem& item, Mode mode) {
    QString folder = configuration_.downloadFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    }
    download_ =
        std::make_unique<ArchiveDownload>(network_, verifier_, item, folder, transferOptions());
    if (mode == Mode::UserInitiated) {
        connect(download_.get(), &ArchiveDownload::progress, this,
                [this](qint64 received, qint64 total) {
                    userDriver_->showDownloadProgress(received, total, [this] {
                        if (download_) {
                            download_->cancel();
                        }
                    });
                });
    }
    connect(download_.get(), &ArchiveDownload::finished, this,
            [this, mode](const QString& path, const std::optional<UpdateError>& error) {
                onDownloadFinished(mode, path, error);
            });
    download_->start();
}

void Updater::onDownloadFinished(Mode mode, const QString& path,
                                 const std::optional<UpdateError>& error) {
    const AppcastItem item = download_->item();
    download_.release()->deleteLater();
    setBusy(false);
    if (error) {
        qCInfo(lcUpdater) << "download failed:" << error->logText();
        if (mode == Mode::UserInitiated) {
            userDriver_->dismiss();
            if (error->kind != UpdateError::Kind::Cancelled) {
                userDriver_->showError(error->userMessage());
            }
        } else {
            notifyAvailable(item);
        }
        return;
    }
    if (mode == Mode::UserInitiated) {
        userDriver_->dismiss();
        if (reveal_) {
            reveal_(path);
        }
        userDriver_->showDownloaded(path);
        return;
    }
    notifier_->notify(
        tr("%1 %2 has been downloaded").arg(configuration_.applicationName, item.displayVersion()),
        tr("It is in your download folder as %1, with its signature checked. "
           "Install it when it suits you.")
            .arg(QFileInfo(path).fileName()));
}

void Updater::notifyAvailable(const AppcastItem& item) const {
    notifier_->notify(
        tr("%1 %2 is available").arg(configuration_.applicationName, item.displayVersion()),
        tr("Open the %1 panel and choose Update available to get it.")
            .arg(configuration_.applicationName));
}

void Updater::setBusy(bool busy) {
    busy_ = busy;
    const bool canCheck = canCheckForUpdates();
    if (canCheck != lastCanCheck_) {
        lastCanCheck_ = canCheck;
        Q_EMIT canCheckForUpdatesChanged(canCheck);
    }
}
