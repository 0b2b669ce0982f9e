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
      network_(network),
      url_(std::move(url)),
      options_(std::move(options)),
      sink_(std::move(sink)) {
    stallTimer_.setSingleShot(true);
    deadlineTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, [this] {
        fail({UpdateError::Kind::TimedOut, QStringLiteral("no data for %1 ms from %2")
                                               .arg(options_.stallTimeoutMs)
                                               .arg(url_.host())});
    });
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] {
        fail({UpdateError::Kind::TimedOut,
              QStringLiteral("not done within %1 ms").arg(options_.deadlineMs)});
    });
}

HttpsTransfer::~HttpsTransfer() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void HttpsTransfer::start() {
    if (!isHttps(url_)) {
        // Refused before any connection is made: nothing travels in the clear.
        QTimer::singleShot(0, this, [this] {
            complete(UpdateError{UpdateError::Kind::NotHttps, url_.toDisplayString()});
        });
        return;
    }
    QNetworkRequest request(url_);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!options_.extraCaCertificates.isEmpty()) {
        tls.addCaCertificates(options_.extraCaCertificates);
    }
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::redirected, this, &HttpsTransfer::onRedirected);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpsTransfer::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpsTransfer::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &HttpsTransfer::onFinished);
    stallTimer_.start(options_.stallTimeoutMs);
    if (options_.deadlineMs > 0) {
        deadlineTimer_.start(options_.deadlineMs);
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
    stallTimer_.start(options_.stallTimeoutMs);
    Q_EMIT reply_->redirectAllowed();
}

std::optional<UpdateError> HttpsTransfer::statusError() const {
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        return UpdateError{UpdateError::Kind::ServerError,
                           QStringLiteral("HTTP status %1").arg(status.toInt())};
    }
    return std::nullopt;
}

void HttpsTransfer::onMetaData() {
    if (const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        status.isValid() && status.toInt() >= 300 && status.toInt() < 400) {
        return;  // a redirect: judged by onRedirected
    }
    if (statusError()) {
        return;  // judged when the reply finishes; its body is not ours to keep
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > options_.sizeLimit) {
        fail({options_.overLimit, QStringLiteral("announced %1 bytes, limit %2")
                                      .arg(length.toLongLong())
                                      .arg(options_.sizeLimit)});
    }
}

void HttpsTransfer::onReadyRead() {
    if (done_ || !reply_) {
        return;
    }
    if (statusError()) {
        reply_->readAll();  // an error page, not the content asked for
        return;
    }
    const QByteArray chunk = reply_->readAll();
    if (received_ + chunk.size() > options_.sizeLimit) {
        fail({options_.overLimit,
              QStringLiteral("more than %1 bytes arrived").arg(options_.sizeLimit)});
        return;
    }
    received_ += chunk.size();
    stallTimer_.start(options_.stallTimeoutMs);
    if (!sink_(chunk)) {
        fail({UpdateError::Kind::SaveFailed, QStringLiteral("the data could not be stored")});
        return;
    }
    Q_EMIT progress(received_);
}

void HttpsTransfer::onFinished() {
    if (done_ || !reply_) {
        return;
    }
    if (reply_->error() != QNetworkReply::NoError) {
        complete(failure_ ? failure_ : errorFromReply(reply_->error(), reply_->errorString()));
        return;
    }
    onReadyRead();
    if (done_) {
        return;
    }
    if (auto error = statusError()) {
        complete(error);
        return;
    }
    complete(std::nullopt);
}

void HttpsTransfer::fail(UpdateError error) {
    if (done_) {
        return;
    }
    failure_ = error;
    complete(failure_);
}

void HttpsTransfer::complete(const std::optional<UpdateError>& error) {
    if (done_) {
        return;
    }
    done_ = true;
    stallTimer_.stop();
    deadlineTimer_.stop();
    if (reply_) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    Q_EMIT finished(error);
}
