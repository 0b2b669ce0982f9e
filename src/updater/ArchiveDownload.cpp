#include "updater/ArchiveDownload.h"

#include "updater/DownloadFileName.h"
#include "updater/SignatureVerifier.h"

#include <QDir>
#include <QTimer>

ArchiveDownload::ArchiveDownload(QNetworkAccessManager& network, const SignatureVerifier& verifier,
                                 AppcastItem item, QString folder,
                                 HttpsTransfer::Options transferOptions, QObject* parent)
    : QObject(parent),
      network_(network),
      verifier_(verifier),
      item_(std::move(item)),
      folder_(std::move(folder)),
      options_(std::move(transferOptions)),
      name_(DownloadFileName::sanitised(item_.enclosureUrl)) {}

ArchiveDownload::~ArchiveDownload() {
    if (!done_) {
        transfer_.reset();
        removePart();
    }
}

void ArchiveDownload::start() {
    auto refuse = [this](UpdateError error) {
        QTimer::singleShot(0, this, [this, error] { finish({}, error); });
    };
    if (!verifier_.hasKey()) {
        refuse({UpdateError::Kind::NoPublicKey, {}});
        return;
    }
    if (item_.edSignature.isEmpty()) {
        refuse({UpdateError::Kind::BadSignature, QStringLiteral("the feed gives no signature")});
        return;
    }
    if (item_.enclosureLength < 0) {
        refuse({UpdateError::Kind::LengthMismatch, QStringLiteral("the feed gives no length")});
        return;
    }
    if (!QDir().mkpath(folder_)) {
        refuse({UpdateError::Kind::SaveFailed, QStringLiteral("cannot create ") + folder_});
        return;
    }
    // A .part of this name can only be a leftover of an earlier, interrupted download.
    part_.setFileName(folder_ + u'/' + name_ + QStringLiteral(".part"));
    QFile::remove(part_.fileName());
    if (!part_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        refuse({UpdateError::Kind::SaveFailed,
                part_.fileName() + QStringLiteral(": ") + part_.errorString()});
        return;
    }
    options_.sizeLimit = item_.enclosureLength;
    options_.overLimit = UpdateError::Kind::LengthMismatch;
    transfer_ = std::make_unique<HttpsTransfer>(
        network_, item_.enclosureUrl, options_,
        [this](const QByteArray& chunk) { return part_.write(chunk) == chunk.size(); });
    connect(transfer_.get(), &HttpsTransfer::progress, this,
            [this](qint64 received) { Q_EMIT progress(received, item_.enclosureLength); });
    connect(transfer_.get(), &HttpsTransfer::finished, this, &ArchiveDownload::onTransferFinished);
    transfer_->start();
}

void ArchiveDownload::cancel() {
    if (transfer_) {
        transfer_->cancel();
    } else {
        finish({}, UpdateError{UpdateError::Kind::Cancelled, {}});
    }
}

void ArchiveDownload::onTransferFinished(const std::optional<UpdateError>& error) {
    if (error) {
        finish({}, error);
        return;
    }
    if (!part_.flush() || part_.error() != QFileDevice::NoError) {
        finish({}, UpdateError{UpdateError::Kind::SaveFailed, part_.errorString()});
        return;
    }
    part_.close();
    const qint64 received = transfer_->received();
    if (received != item_.enclosureLength) {
        finish(
            {},
            UpdateError{
                UpdateError::Kind::LengthMismatch,
                QStringLiteral("%1 of %2 bytes arrived").arg(received).arg(item_.enclosureLength)});
        return;
    }
    if (!verifier_.verifyFile(part_.fileName(), item_.edSignature)) {
        finish({}, UpdateError{UpdateError::Kind::BadSignature, name_});
        return;
    }
    QString reason;
    const auto saved =
        DownloadFileName::moveWithoutOverwriting(part_.fileName(), folder_, name_, &reason);
    if (!saved) {
        finish({}, UpdateError{UpdateError::Kind::SaveFailed, reason});
        return;
    }
    finish(*saved, std::nullopt);
}

void ArchiveDownload::finish(const QString& path, const std::optional<UpdateError>& error) {
    if (done_) {
        return;
    }
    done_ = true;
    if (error) {
        removePart();
    }
    Q_EMIT finished(path, error);
}

void ArchiveDownload::removePart() {
    if (part_.fileName().isEmpty()) {
        return;
    }
    part_.close();
    QFile::remove(part_.fileName());
}
