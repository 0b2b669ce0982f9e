#include "shell/tray/RecentImages.h"

#include <QCryptographicHash>

QByteArray pixelDigest(const QImage& image) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    const int shape[] = {image.width(), image.height(), int(image.format())};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(shape), sizeof(shape)));
    hash.addData(
        QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    return hash.result();
}
