#pragma once

#include "updater/AppcastItem.h"
#include "updater/HttpsTransfer.h"
#include "updater/UpdateError.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class SignatureVerifier;

// Downloads one release archive into a folder. The bytes go to "NAME.part" (NAME sanitised from
// the enclosure address) and become NAME only after exactly the declared length arrived and
// the Ed25519 signature of the whole file verified; a transfer that runs past the declared
// length is stopped at once. On any failure the .part file is removed, so nothing is left
// behind. The final rename never replaces an existing file. Nothing downloaded is opened,
// executed or unpacked. Emits finished exactly once.
class ArchiveDownload : public QObject {
    Q_OBJECT

public:
    ArchiveDownload(QNetworkAccessManager& network, const SignatureVerifier& verifier,
                    AppcastItem item, QString folder, HttpsTransfer::Options transferOptions,
                    QObject* parent = nullptr);
    ~ArchiveDownload() override;

    void start();
    void cancel();
    const AppcastItem& item() const { return m_item; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    // The saved file's path, or the reason there is none.
    void finished(const QString& path, const std::optional<UpdateError>& error);

private:
    void onTransferFinished(const std::optional<UpdateError>& error);
    void finish(const QString& path, const std::optional<UpdateError>& error);
    void removePart();

    QNetworkAccessManager& m_network;
    const SignatureVerifier& m_verifier;
    AppcastItem m_item;
    QString m_folder;
    HttpsTransfer::Options m_options;
    QString m_name;
    QFile m_part;
    std::unique_ptr<HttpsTransfer> m_transfer;
    bool m_done = false;
};
