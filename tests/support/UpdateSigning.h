#pragma once

#include <QByteArray>
#include <QString>

// An Ed25519 key pair made for one test, signing the way update publishers do.
class UpdateSigning {
public:
    UpdateSigning();
    QString publicKey() const;                      // base64
    QString sign(const QByteArray& content) const;  // base64 detached signature

private:
    QByteArray m_publicKey;
    QByteArray m_secretKey;
};
