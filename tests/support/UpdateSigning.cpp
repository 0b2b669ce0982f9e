#include "UpdateSigning.h"

#include <sodium.h>

UpdateSigning::UpdateSigning()
    : publicKey_(crypto_sign_PUBLICKEYBYTES, '\0'), secretKey_(crypto_sign_SECRETKEYBYTES, '\0') {
    if (sodium_init() < 0) {
        qFatal("libsodium does not start");
    }
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey_.data()),
                        reinterpret_cast<unsigned char*>(secretKey_.data()));
}

QString UpdateSigning::publicKey() const {
    return QString::fromLatin1(publicKey_.toBase64());
}

QString UpdateSigning::sign(const QByteArray& content) const {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.constData()),
                         static_cast<unsigned long long>(content.size()),
                         reinterpret_cast<const unsigned char*>(secretKey_.constData()));
    return QString::fromLatin1(signature.toBase64());
}
