#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

// A tmpfs of a few pages for tests that fill a disk. Tests enter a mount namespace of their own
// while they are still single-threaded (kEnterPrivateMounts, a static initialiser), so the mount
// is seen only by the test and the programs it starts, and vanishes with them. Where the system
// refuses (not root, a locked-down container), available() says why and the caller skips.
namespace SmallFilesystem {

inline std::optional<QString>& refusal() {
    static std::optional<QString> reason =
        QStringLiteral("the test did not ask for private mounts");
    return reason;
}

// For a static initialiser in the test file: `const bool k =
// SmallFilesystem::enterPrivateMounts();`
inline bool enterPrivateMounts() {
    if (unshare(CLONE_NEWNS) != 0) {
        refusal() = QStringLiteral("unshare(CLONE_NEWNS): ") + qt_error_string(errno);
        return false;
    }
    // Nothing mounted here may reach the parent namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        refusal() = QStringLiteral("making mounts private: ") + qt_error_string(errno);
        return false;
    }
    refusal().reset();
    return true;
}

// Mounts a tmpfs of `pages` pages on the existing folder `path`; the reason when refused.
inline std::optional<QString> mountAt(const QString& path, int pages) {
    if (refusal()) {
        return refusal();
    }
    const QByteArray options = "size=" + QByteArray::number(pages * 4096) + ",mode=0755";
    if (mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.constData()) != 0) {
        return QStringLiteral("mount -t tmpfs: ") + qt_error_string(errno);
    }
    return std::nullopt;
}

// Bytes still free for an ordinary file on the filesystem holding `path`.
inline qint64 freeBytes(const QString& path) {
    struct statvfs info {};
    if (statvfs(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return qint64(info.f_bavail) * qint64(info.f_bsize);
}

// Writes a filler file into `folder` until only `leaveFree` bytes are left; true when it did.
inline bool fillLeaving(const QString& folder, qint64 leaveFree) {
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    const qint64 toWrite = freeBytes(folder) - leaveFree;
    const QByteArray page(4096, 'x');
    for (qint64 done = 0; done < toWrite; done += page.size()) {
        if (filler.write(page.constData(), qMin<qint64>(page.size(), toWrite - done)) <= 0) {
            return false;
        }
    }
    filler.close();
    return freeBytes(folder) == leaveFree;
}

}  // namespace SmallFilesystem
