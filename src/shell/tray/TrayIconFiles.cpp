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

TrayIconFiles::TrayIconFiles(const QString& runtimeFolder) {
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
    if (!m_name.isEmpty() && image == m_image) {
        return false;
    }
    const QString previousFolder = m_lookFolder;
    const QString previousName = m_name;
    m_lookFolder.clear();
    m_name.clear();
    m_image = QImage();
    if (!image.isNull()) {
        const QString serial = QString::number(++m_serial);
        const QString folder = m_folder->filePath(serial);
        const QString name = QStringLiteral("quorvane-tray-") + serial;
        QSaveFile file(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!QDir().mkdir(folder) || !file.open(QIODevice::WriteOnly) ||
            // The fastest deflate level: written at every switch, read once by the host.
            !image.save(&file, "PNG", 80) || !file.commit()) {
            logError(QStringLiteral("Could not write the tray icon file %1: %2")
                         .arg(file.fileName(), file.errorString()));
            QDir(folder).removeRecursively();
        } else {
            m_lookFolder = folder;
            m_name = name;
            m_image = image;
        }
    }
    if (!previousFolder.isEmpty()) {
        QDir(previousFolder).removeRecursively();
    }
    return m_name != previousName;
}
