#pragma once

#include <QByteArray>
#include <QString>

// Checks Ed25519 signatures (libsodium) with the public key this build trusts. A key that is
// not 32 bytes of base64 is no key at all: nothing verifies against it.
class SignatureVerifier {
public:
    explicit SignatureVerifier(const QString& publicKeyBase64);

    bool hasKey() const { return !m_publicKey.isEmpty(); }
    // True only when the file's whole content carries a valid signature (64 bytes of base64).
    bool verifyFile(const QString& path, const QString& signatureBase64) const;

private:
    QByteArray m_publicKey;
};
