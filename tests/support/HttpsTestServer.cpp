#include "HttpsTestServer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

HttpsTestServer::HttpsTestServer() : HttpsTestServer(QSslCertificate(), QSslKey()) {}

HttpsTestServer::HttpsTestServer(const QSslCertificate& certificate, const QSslKey& key)
    : m_tls(!certificate.isNull()) {
    if (m_tls) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients show no certificate
        server->setSslConfiguration(configuration);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &HttpsTestServer::accept);
}

HttpsTestServer::~HttpsTestServer() = default;

bool HttpsTestServer::listen() {
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl HttpsTestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_tls ? u"https"_qs : u"http"_qs)
                    .arg(m_server->serverPort())
                    .arg(path));
}

void HttpsTestServer::serve(const QByteArray& path, Response response) {
    m_routes.insert(path, std::move(response));
}

void HttpsTestServer::redirect(const QByteArray& path, const QUrl& target) {
    Response response = Response::answer(302, {});
    response.headers = {{"Location", target.toEncoded()}};
    serve(path, response);
}

void HttpsTestServer::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++connections;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0) {
            onReadyRead(socket);
        }
    }
}

void HttpsTestServer::onReadyRead(QTcpSocket* socket) {
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    m_pending.remove(socket);
    const QByteArray path = requestLine.value(1);
    requests.append(path);
    const Response response = m_routes.value(path, Response::answer(404, "not here"));
    if (response.stall) {
        return;
    }
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " Answer\r\n";
    for (const auto& [name, value] : response.headers) {
        answer += name + ": " + value + "\r\n";
    }
    if (response.sendLength) {
        answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    answer += "Connection: close\r\n\r\n" + response.body;
    socket->write(answer);
    socket->disconnectFromHost();
}
