#include "shell/tray/TrayIconFiles.h"

#include "services/Log.h"

#include <QBuffer>
#include <QPixmap>

TrayIconFiles::TrayIconFiles(const QString& runtimeFolder, int keptLooks) : m_looks(keptLooks) {
    QString error;
    m_folder = RuntimeFolder::make(QStringLiteral("quorvane-tray-"), &error, runtimeFolder);
    if (!m_folder) {
        logError(QStringLiteral("Could not make a folder for the tray icon: %1").arg(error));
    }
}

TrayIconFiles::~TrayIconFiles() = default;

bool TrayIconFiles::publish(const QIcon& icon, int side) {
    if (!m_folder) {
        return false;
    }
    QImage image = icon.pixmap(QSize(side, side)).toImage();
    if (!image.isNull() && image.size() != QSize(side, side)) {
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const QByteArray key = image.isNull() ? QByteArray() : pixelDigest(image);
    if (!m_currentName.isEmpty() && key == m_currentKey) {
        return false;
    }
    const QString previousName = m_currentName;
    m_currentKey.clear();
    m_currentFolder.clear();
    m_currentName.clear();
    if (!image.isNull()) {
        const Look* look = nullptr;
        if (const Look* kept = m_looks.find(key)) {
            look = kept;
        } else if (std::optional<Look> written = write(image)) {
            look = &m_looks.insert(key, std::move(*written));
        }
        if (look != nullptr) {
            m_currentKey = key;
            m_currentFolder = look->folder->path();
            m_currentName = look->name;
        }
    }
    return m_currentName != previousName;
}

std::optional<TrayIconFiles::Look> TrayIconFiles::write(const QImage& image) {
    QString error;
    Look look{m_folder->makeFolder(QString(), &error),
              QStringLiteral("quorvane-tray-") + QString::number(++m_serial)};
    QByteArray png;
    QBuffer buffer(&png);
    // The fastest deflate level: written once per look, read once by the host.
    if (look.folder && !image.save(&buffer, "PNG", 80)) {
        error = QStringLiteral("the image could not be encoded");
    } else if (look.folder &&
               look.folder->writeFile(look.name + QStringLiteral(".png"), png, &error)) {
        return look;
    }
    logError(QStringLiteral("Could not write the tray icon file %1 in %2: %3")
                 .arg(look.name, m_folder->path(), error));
    return std::nullopt;
}
