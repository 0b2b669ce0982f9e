#include "shell/tray/TrayIconFiles.h"

#include "services/Log.h"

#include <QDir>
#include <QPixmap>
#include <QSaveFile>

namespace {
QString runtimeFolderOrEmpty(const QString& given) {
    if (!given.isEmpty()) {
        return given;
    }
    // Not QStandardPaths: it would make up a folder in /tmp when the variable is missing.
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(folder) && QDir(folder).exists() ? folder : QString();
}
}  // namespace

TrayIconFiles::TrayIconFiles(const QString& runtimeFolder, int keptLooks) : m_looks(keptLooks) {
    const QString parent = runtimeFolderOrEmpty(runtimeFolder);
    if (parent.isEmpty()) {
        return;
    }
    // mkdtemp: a fresh folder only this user can read, gone with the item.
    auto folder = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/quorvane-tray-XXXXXX"));
    if (!folder->isValid()) {
        logError(QStringLiteral("Could not make a folder for the tray icon in %1: %2")
                     .arg(parent, folder->errorString()));
        return;
    }
    m_folder = std::move(folder);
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
    Look look{std::make_unique<QTemporaryDir>(m_folder->filePath(QStringLiteral("XXXXXX"))),
              QStringLiteral("quorvane-tray-") + QString::number(++m_serial)};
    QSaveFile file(look.folder->filePath(look.name + QStringLiteral(".png")));
    if (!look.folder->isValid() || !file.open(QIODevice::WriteOnly) ||
        // The fastest deflate level: written once per look, read once by the host.
        !image.save(&file, "PNG", 80) || !file.commit()) {
        logError(QStringLiteral("Could not write the tray icon file %1: %2")
                     .arg(file.fileName(), look.folder->isValid() ? file.errorString()
                                                                  : look.folder->errorString()));
        return std::nullopt;
    }
    return look;
}
