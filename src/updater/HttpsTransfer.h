#pragma once

#include "updater/UpdateError.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One GET over HTTPS with the certificate always verified (against the system's authorities
// plus any extra ones given), every redirect checked to stay on HTTPS, a cap on the bytes
// accepted, and two clocks: a stall timeout that restarts whenever data arrives and an optional
// overall deadline. Only a 200 answer is accepted. The body goes to the sink chunk by chunk;
// a sink that returns false ends the transfer as a save failure. Emits finished exactly once.
class HttpsTransfer : public QObject {
    Q_OBJECT

public:
    struct Options {
        QList<QSslCertificate> extraCaCertificates;
        int stallTimeoutMs = 30'000;
        int deadlineMs = 0;  // 0: no overall deadline
        qint64 sizeLimit = 0;
        UpdateError::Kind overLimit = UpdateError::Kind::FeedTooLarge;
    };
    using Sink = std::function<bool(const QByteArray& chunk)>;

    HttpsTransfer(QNetworkAccessManager& network, QUrl url, Options options, Sink sink,
                  QObject* parent = nullptr);
    ~HttpsTransfer() override;

    void start();
    void cancel();
    qint64 received() const { return m_received; }

Q_SIGNALS:
    void progress(qint64 received);
    void finished(const std::optional<UpdateError>& error);

private:
    void onRedirected(const QUrl& target);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(UpdateError error);
    void complete(const std::optional<UpdateError>& error);
    std::optional<UpdateError> statusError() const;

    QNetworkAccessManager& m_network;
    QUrl m_url;
    Options m_options;
    Sink m_sink;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stallTimer;
    QTimer m_deadlineTimer;
    qint64 m_received = 0;
    std::optional<UpdateError> m_failure;
    bool m_done = false;
};
