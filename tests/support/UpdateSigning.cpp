#include "UpdateSigning.h"

#include <sodium.h>

UpdateSigning::UpdateSigning()
    : m_publicKey(crypto_sign_PUBLICKEYBYTES, '\0'), m_secretKey(crypto_sign_SECRETKEYBYTES, '\0') {
    if (sodium_init() < 0) {
        qFatal("libsodium does not start");
    }
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(m_publicKey.data()),
                        reinterpret_cast<unsigned char*>(m_secretKey.data()));
}

QString UpdateSigning::publicKey() const {
    return QString::fromLatin1(m_publicKey.toBase64());
}

QString UpdateSigning::sign(const QByteArray& content) const {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.constData()),
                         static_cast<unsigned long long>(content.size()),
                         reinterpret_cast<const unsigned char*>(m_secretKey.constData()));
    return QString::fromLatin1(signature.toBase64());
}
