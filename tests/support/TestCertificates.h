#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// A certificate authority and a server certificate for 127.0.0.1 signed by it, made afresh with
// the openssl command in a folder of the caller's. The client under test is handed `authority`;
// the server presents `server` with `serverKey`.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QString error;  // what failed, when the certificates could not be made

    static TestCertificates make(const QString& folder);
};
