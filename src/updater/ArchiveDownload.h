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
    const AppcastItem& item() const { return item_; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    // The saved file's path, or the reason there is none.
    void finished(const QString& path, const std::optional<UpdateError>& error);

private:
    void onTransferFinished(const std::optional<UpdateError>& error);
    void finish(const QString& path, const std::optional<UpdateError>& error);
    void removePart();

    QNetworkAccessManager& network_;
    const SignatureVerifier& verifier_;
    AppcastItem item_;
    QString folder_;
    HttpsTransfer::Options options_;
    QString name_;
    QFile part_;
    std::unique_ptr<HttpsTransfer> transfer_;
    bool done_ = false;
};
