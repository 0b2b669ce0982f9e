#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: over TLS (a QSslServer presenting the given
// certificate) or, for the refusal tests, in plain text. Answers GET requests from a table of
// paths; records every request it reads and every connection it accepts.
class HttpsTestServer : public QObject {
    Q_OBJECT

public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool sendLength = true;  // false: the body ends when the connection closes
        bool stall = false;      // read the request, then never answer

        static Response answer(int status, QByteArray body) {
            Response response;
            response.status = status;
            response.body = std::move(body);
            return response;
        }
        // Without Content-Length: the body ends when the connection closes.
        static Response unannounced(QByteArray body) {
            Response response = answer(200, std::move(body));
            response.sendLength = false;
            return response;
        }
        static Response stalling() {
            Response response;
            response.stall = true;
            return response;
        }
    };

    // TLS when a certificate is given, plain HTTP otherwise.
    HttpsTestServer();
    HttpsTestServer(const QSslCertificate& certificate, const QSslKey& key);
    ~HttpsTestServer() override;

    bool listen();
    QUrl url(const QString& path) const;
    void serve(const QByteArray& path, Response response);
    void serve(const QByteArray& path, const QByteArray& body) {
        serve(path, Response::answer(200, body));
    }
    void redirect(const QByteArray& path, const QUrl& target);

    QList<QByteArray> requests;  // request paths, in order
    int connections = 0;

private:
    void accept();
    void onReadyRead(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QByteArray, Response> m_routes;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
