#include "updater/HttpsTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {
bool isHttps(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

constexpr int kMaximumRedirects = 5;

UpdateError errorFromReply(QNetworkReply::NetworkError code, const QString& text) {
    using E = QNetworkReply::NetworkError;
    if (code == E::SslHandshakeFailedError) {
        return {UpdateError::Kind::CertificateRejected, text};
    }
    if (code == E::InsecureRedirectError) {
        return {UpdateError::Kind::InsecureRedirect, text};
    }
    if (code == E::TimeoutError) {
        return {UpdateError::Kind::TimedOut, text};
    }
    if (code == E::TooManyRedirectsError ||
        (code >= E::ContentAccessDenied && code <= E::UnknownServerError)) {
        return {UpdateError::Kind::ServerError, text};
    }
    return {UpdateError::Kind::Unreachable, text};
}
}  // namespace

HttpsTransfer::HttpsTransfer(QNetworkAccessManager& network, QUrl url, Options options, Sink sink,
                             QObject* parent)
    : QObject(parent),
      m_network(network),
      m_url(std::move(url)),
      m_options(std::move(options)),
      m_sink(std::move(sink)) {
    m_stallTimer.setSingleShot(true);
    m_deadlineTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        fail({UpdateError::Kind::TimedOut, QStringLiteral("no data for %1 ms from %2")
                                               .arg(m_options.stallTimeoutMs)
                                               .arg(m_url.host())});
    });
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] {
        fail({UpdateError::Kind::TimedOut,
              QStringLiteral("not done within %1 ms").arg(m_options.deadlineMs)});
    });
}

HttpsTransfer::~HttpsTransfer() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpsTransfer::start() {
    if (!isHttps(m_url)) {
        // Refused before any connection is made: nothing travels in the clear.
        QTimer::singleShot(0, this, [this] {
            complete(UpdateError{UpdateError::Kind::NotHttps, m_url.toDisplayString()});
        });
        return;
    }
    QNetworkRequest request(m_url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_options.extraCaCertificates.isEmpty()) {
        tls.addCaCertificates(m_options.extraCaCertificates);
    }
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::redirected, this, &HttpsTransfer::onRedirected);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpsTransfer::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpsTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpsTransfer::onFinished);
    m_stallTimer.start(m_options.stallTimeoutMs);
    if (m_options.deadlineMs > 0) {
        m_deadlineTimer.start(m_options.deadlineMs);
    }
}

void HttpsTransfer::cancel() {
    fail({UpdateError::Kind::Cancelled, {}});
}

void HttpsTransfer::onRedirected(const QUrl& target) {
    if (!isHttps(target)) {
        fail({UpdateError::Kind::InsecureRedirect, target.toDisplayString()});
        return;
    }
    m_stallTimer.start(m_options.stallTimeoutMs);
    Q_EMIT m_reply->redirectAllowed();
}

std::optional<UpdateError> HttpsTransfer::statusError() const {
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        return UpdateError{UpdateError::Kind::ServerError,
                           QStringLiteral("HTTP status %1").arg(status.toInt())};
    }
    return std::nullopt;
}

void HttpsTransfer::onMetaData() {
    if (const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        status.isValid() && status.toInt() >= 300 && status.toInt() < 400) {
        return;  // a redirect: judged by onRedirected
    }
    if (statusError()) {
        return;  // judged when the reply finishes; its body is not ours to keep
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_options.sizeLimit) {
        fail({m_options.overLimit, QStringLiteral("announced %1 bytes, limit %2")
                                       .arg(length.toLongLong())
                                       .arg(m_options.sizeLimit)});
    }
}

void HttpsTransfer::onReadyRead() {
    if (m_done || !m_reply) {
        return;
    }
    if (statusError()) {
        m_reply->readAll();  // an error page, not the content asked for
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    if (m_received + chunk.size() > m_options.sizeLimit) {
        fail({m_options.overLimit,
              QStringLiteral("more than %1 bytes arrived").arg(m_options.sizeLimit)});
        return;
    }
    m_received += chunk.size();
    m_stallTimer.start(m_options.stallTimeoutMs);
    if (!m_sink(chunk)) {
        fail({UpdateError::Kind::SaveFailed, QStringLiteral("the data could not be stored")});
        return;
    }
    Q_EMIT progress(m_received);
}

void HttpsTransfer::onFinished() {
    if (m_done || !m_reply) {
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        complete(m_failure ? m_failure : errorFromReply(m_reply->error(), m_reply->errorString()));
        return;
    }
    onReadyRead();
    if (m_done) {
        return;
    }
    if (auto error = statusError()) {
        complete(error);
        return;
    }
    complete(std::nullopt);
}

void HttpsTransfer::fail(UpdateError error) {
    if (m_done) {
        return;
    }
    m_failure = error;
    complete(m_failure);
}

void HttpsTransfer::complete(const std::optional<UpdateError>& error) {
    if (m_done) {
        return;
    }
    m_done = true;
    m_stallTimer.stop();
    m_deadlineTimer.stop();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    Q_EMIT finished(error);
}
