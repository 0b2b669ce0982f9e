#include "TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace {
bool run(const QString& folder, const QStringList& arguments, QString* error) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60'000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        *error =
            QStringLiteral("openssl %1: %2")
                .arg(arguments.join(u' '), QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    return true;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

TestCertificates TestCertificates::make(const QString& folder) {
    TestCertificates made;
    const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
    QFile extensions(folder + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("basicConstraints=CA:FALSE\n"
                         "keyUsage=critical,digitalSignature\n"
                         "extendedKeyUsage=serverAuth\n"
                         "subjectAltName=IP:127.0.0.1\n") < 0) {
        made.error = extensions.errorString();
        return made;
    }
    extensions.close();
    const bool ok =
        run(folder,
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout", "ca.key",
             "-out", "ca.pem", "-days", "2", "-subj", "/CN=Quorvane Test Authority", "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"},
            &made.error) &&
        run(folder,
            {"req", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout", "server.key", "-out",
             "server.csr", "-subj", "/CN=127.0.0.1"},
            &made.error) &&
        run(folder,
            {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"},
            &made.error);
    if (!ok) {
        return made;
    }
    made.authority = QSslCertificate(readFile(folder + QStringLiteral("/ca.pem")));
    made.server = QSslCertificate(readFile(folder + QStringLiteral("/server.pem")));
    made.serverKey = QSslKey(readFile(folder + QStringLiteral("/server.key")), QSsl::Ec);
    if (made.authority.isNull() || made.server.isNull() || made.serverKey.isNull()) {
        made.error = QStringLiteral("openssl made certificates Qt cannot read");
    }
    return made;
}
