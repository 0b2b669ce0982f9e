#include "updater/SignatureVerifier.h"

#include <QFile>

#include <sodium.h>

namespace {
std::optional<QByteArray> decodeBase64(const QString& text, qsizetype expectedSize) {
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != expectedSize) {
        return std::nullopt;
    }
    return decoded.decoded;
}
}  // namespace

SignatureVerifier::SignatureVerifier(const QString& publicKeyBase64)
    : m_publicKey(
          decodeBase64(publicKeyBase64, crypto_sign_PUBLICKEYBYTES).value_or(QByteArray())) {}

bool SignatureVerifier::verifyFile(const QString& path, const QString& signatureBase64) const {
    const auto signature = decodeBase64(signatureBase64, crypto_sign_BYTES);
    // libsodium is set up on the first download to check, not in every session at start.
    // Without a working libsodium nothing can be verified, so nothing is accepted.
    if (!hasKey() || !signature || sodium_init() < 0) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 size = file.size();
    static const unsigned char kEmpty = 0;
    const uchar* content = size == 0 ? &kEmpty : file.map(0, size);
    if (content == nullptr) {
        return false;
    }
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature->constData()), content,
               static_cast<unsigned long long>(size),
               reinterpret_cast<const unsigned char*>(m_publicKey.constData())) == 0;
}
