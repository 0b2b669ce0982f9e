#include "updater/ArchiveDownload.h"

#include "updater/DownloadFileName.h"
#include "updater/SignatureVerifier.h"

#include <QDir>
#include <QTimer>

ArchiveDownload::ArchiveDownload(QNetworkAccessManager& network, const SignatureVerifier& verifier,
                                 AppcastItem item, QString folder,
                                 HttpsTransfer::Options transferOptions, QObject* parent)
    : QObject(parent),
      m_network(network),
      m_verifier(verifier),
      m_item(std::move(item)),
      m_folder(std::move(folder)),
      m_options(std::move(transferOptions)),
      m_name(DownloadFileName::sanitised(m_item.enclosureUrl)) {}

ArchiveDownload::~ArchiveDownload() {
    if (!m_done) {
        m_transfer.reset();
        removePart();
    }
}

void ArchiveDownload::start() {
    auto refuse = [this](UpdateError error) {
        QTimer::singleShot(0, this, [this, error] { finish({}, error); });
    };
    if (!m_verifier.hasKey()) {
        refuse({UpdateError::Kind::NoPublicKey, {}});
        return;
    }
    if (m_item.edSignature.isEmpty()) {
        refuse({UpdateError::Kind::BadSignature, QStringLiteral("the feed gives no signature")});
        return;
    }
    if (m_item.enclosureLength < 0) {
        refuse({UpdateError::Kind::LengthMismatch, QStringLiteral("the feed gives no length")});
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        refuse({UpdateError::Kind::SaveFailed, QStringLiteral("cannot create ") + m_folder});
        return;
    }
    // A .part of this name can only be a leftover of an earlier, interrupted download.
    m_part.setFileName(m_folder + u'/' + m_name + QStringLiteral(".part"));
    QFile::remove(m_part.fileName());
    if (!m_part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        refuse({UpdateError::Kind::SaveFailed,
                m_part.fileName() + QStringLiteral(": ") + m_part.errorString()});
        return;
    }
    m_options.sizeLimit = m_item.enclosureLength;
    m_options.overLimit = UpdateError::Kind::LengthMismatch;
    m_transfer = std::make_unique<HttpsTransfer>(
        m_network, m_item.enclosureUrl, m_options,
        [this](const QByteArray& chunk) { return m_part.write(chunk) == chunk.size(); });
    connect(m_transfer.get(), &HttpsTransfer::progress, this,
            [this](qint64 received) { Q_EMIT progress(received, m_item.enclosureLength); });
    connect(m_transfer.get(), &HttpsTransfer::finished, this, &ArchiveDownload::onTransferFinished);
    m_transfer->start();
}

void ArchiveDownload::cancel() {
    if (m_transfer) {
        m_transfer->cancel();
    } else {
        finish({}, UpdateError{UpdateError::Kind::Cancelled, {}});
    }
}

void ArchiveDownload::onTransferFinished(const std::optional<UpdateError>& error) {
    if (error) {
        finish({}, error);
        return;
    }
    if (!m_part.flush() || m_part.error() != QFileDevice::NoError) {
        finish({}, UpdateError{UpdateError::Kind::SaveFailed, m_part.errorString()});
        return;
    }
    m_part.close();
    const qint64 received = m_transfer->received();
    if (received != m_item.enclosureLength) {
        finish({}, UpdateError{UpdateError::Kind::LengthMismatch,
                               QStringLiteral("%1 of %2 bytes arrived")
                                   .arg(received)
                                   .arg(m_item.enclosureLength)});
        return;
    }
    if (!m_verifier.verifyFile(m_part.fileName(), m_item.edSignature)) {
        finish({}, UpdateError{UpdateError::Kind::BadSignature, m_name});
        return;
    }
    QString reason;
    const auto saved =
        DownloadFileName::moveWithoutOverwriting(m_part.fileName(), m_folder, m_name, &reason);
    if (!saved) {
        finish({}, UpdateError{UpdateError::Kind::SaveFailed, reason});
        return;
    }
    finish(*saved, std::nullopt);
}

void ArchiveDownload::finish(const QString& path, const std::optional<UpdateError>& error) {
    if (m_done) {
        return;
    }
    m_done = true;
    if (error) {
        removePart();
    }
    Q_EMIT finished(path, error);
}

void ArchiveDownload::removePart() {
    if (m_part.fileName().isEmpty()) {
        return;
    }
    m_part.close();
    QFile::remove(m_part.fileName());
}
