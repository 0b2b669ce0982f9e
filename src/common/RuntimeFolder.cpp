#include "common/RuntimeFolder.h"

#include "services/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {
constexpr int kNameAttempts = 100;

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray randomSuffix() {
    static constexpr char kCharacters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char& c : suffix) {
        c = kCharacters[QRandomGenerator::system()->bounded(int(sizeof(kCharacters) - 1))];
    }
    return suffix;
}

// Why the directory open as `fd` may not hold our files, or empty when it may: it must be a
// directory of this user that nobody else can enter.
QString untrustedBecause(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return errnoText();
    }
    if (!S_ISDIR(status.st_mode)) {
        return QStringLiteral("not a directory");
    }
    if (status.st_uid != ::geteuid()) {
        return QStringLiteral("owned by user %1").arg(status.st_uid);
    }
    if ((status.st_mode & 07777) != 0700) {
        return QStringLiteral("mode %1, not 0700").arg(status.st_mode & 07777, 4, 8, QChar(u'0'));
    }
    return {};
}

// `path` opened without following a symbolic link in its last step, and only when trusted;
// -1 with *reason set otherwise.
int openTrusted(const QString& path, QString* reason) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        *reason = path.isEmpty() ? QStringLiteral("not set") : QStringLiteral("not absolute");
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *reason = errno == ELOOP ? QStringLiteral("a symbolic link") : errnoText();
        return -1;
    }
    *reason = untrustedBecause(fd);
    if (!reason->isEmpty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The stand-in for an untrusted runtime folder: "quorvane/runtime" under the cache folder,
// made 0700 when it is ours but looser.
int openStandIn(QString* path, QString* error) {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) {
            *error = QStringLiteral("neither a trusted runtime folder nor a cache folder");
            return -1;
        }
        cache = home + QStringLiteral("/.cache");
    }
    *path = QDir::cleanPath(cache + QStringLiteral("/quorvane/runtime"));
    const QByteArray encoded = QFile::encodeName(*path);
    if (!QDir().mkpath(QFileInfo(*path).path()) ||
        (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)) {
        *error = QStringLiteral("could not make %1: %2").arg(*path, errnoText());
        return -1;
    }
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 && ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() &&
        (status.st_mode & 07777) != 0700) {
        ::fchmod(fd, 0700);
    }
    if (fd < 0) {
        *error = QStringLiteral("could not open %1: %2").arg(*path, errnoText());
        return -1;
    }
    if (const QString reason = untrustedBecause(fd); !reason.isEmpty()) {
        ::close(fd);
        *error = QStringLiteral("%1 is %2").arg(*path, reason);
        return -1;
    }
    return fd;
}

// A new directory `prefix`XXXXXX in `parentFd`, opened; -1 with *error set on failure.
int makeDirectoryIn(int parentFd, const QString& prefix, QByteArray* name, QString* error) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        *name = QFile::encodeName(prefix) + randomSuffix();
        if (::mkdirat(parentFd, name->constData(), 0700) == 0) {
            const int fd = ::openat(parentFd, name->constData(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 || !untrustedBecause(fd).isEmpty()) {
                *error = QStringLiteral("the new folder %1 was replaced")
                             .arg(QString::fromLocal8Bit(*name));
                if (fd >= 0) {
                    ::close(fd);
                }
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    *error = errnoText();
    return -1;
}

bool writeAll(int fd, const QByteArray& contents) {
    qsizetype written = 0;
    while (written < contents.size()) {
        const ssize_t step = ::write(fd, contents.constData() + written, contents.size() - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            return false;
        }
        written += step;
    }
    return true;
}
}  // namespace

QString RuntimeFolder::trustedRuntimeDirectory(QString* reason) {
    QString why;
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const int fd = openTrusted(folder, &why);
    if (fd >= 0) {
        ::close(fd);
        return folder;
    }
    if (reason != nullptr) {
        *reason = why;
    }
    return {};
}

std::unique_ptr<RuntimeFolder> RuntimeFolder::make(const QString& prefix, QString* error,
                                                   const QString& parent) {
    QString parentPath = parent;
    QString reason;
    int parentFd = -1;
    if (!parent.isEmpty()) {
        parentFd = openTrusted(parent, &reason);
        if (parentFd < 0) {
            *error = QStringLiteral("%1 is %2").arg(parent, reason);
            return nullptr;
        }
    } else {
        parentPath = qEnvironmentVariable("XDG_RUNTIME_DIR");
        parentFd = openTrusted(parentPath, &reason);
        if (parentFd < 0) {
            parentFd = openStandIn(&parentPath, error);
            if (parentFd < 0) {
                return nullptr;
            }
            static std::atomic_bool told = false;
            if (!told.exchange(true)) {
                logError(QStringLiteral("The runtime folder (XDG_RUNTIME_DIR) is %1: using %2")
                             .arg(reason, parentPath));
            }
        }
    }
    return makeIn(parentFd, parentPath, prefix, error);
}

QString RuntimeFolder::keptFolder(const QString& name, QString* error) {
    const QByteArray encoded = QFile::encodeName(name);
    if (encoded.isEmpty() || encoded.contains('/') || encoded == "." || encoded == "..") {
        *error = QStringLiteral("not a plain folder name: %1").arg(name);
        return {};
    }
    QString parentPath = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString reason;
    int parentFd = openTrusted(parentPath, &reason);
    if (parentFd < 0) {
        parentFd = openStandIn(&parentPath, error);
        if (parentFd < 0) {
            return {};
        }
    }
    if (::mkdirat(parentFd, encoded.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("could not make %1 in %2: %3").arg(name, parentPath, errnoText());
        ::close(parentFd);
        return {};
    }
    // One made by someone else, or loosened since, is not used: it is not private.
    const int fd =
        ::openat(parentFd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(parentFd);
    const QString path = parentPath + u'/' + name;
    if (fd < 0) {
        *error = QStringLiteral("could not open %1: %2").arg(path, errnoText());
        return {};
    }
    reason = untrustedBecause(fd);
    ::close(fd);
    if (!reason.isEmpty()) {
        *error = QStringLiteral("%1 is %2").arg(path, reason);
        return {};
    }
    return path;
}

std::unique_ptr<RuntimeFolder> RuntimeFolder::makeIn(int parentFd, const QString& parentPath,
                                                     const QString& prefix, QString* error) {
    QByteArray name;
    const int fd = makeDirectoryIn(parentFd, prefix, &name, error);
    if (fd < 0) {
        *error = QStringLiteral("could not make a folder in %1: %2").arg(parentPath, *error);
        ::close(parentFd);
        return nullptr;
    }
    return std::unique_ptr<RuntimeFolder>(
        new RuntimeFolder(parentFd, fd, name, parentPath + u'/' + QFile::decodeName(name)));
}

RuntimeFolder::RuntimeFolder(int parentFd, int fd, QByteArray name, QString path)
    : m_parentFd(parentFd), m_fd(fd), m_name(std::move(name)), m_path(std::move(path)) {}

RuntimeFolder::~RuntimeFolder() {
    for (const QByteArray& file : std::as_const(m_files)) {
        ::unlinkat(m_fd, file.constData(), 0);
    }
    // Only while the name still leads to the folder made: not a link or a folder put there.
    struct stat made {};
    struct stat named {};
    if (::fstat(m_fd, &made) == 0 &&
        ::fstatat(m_parentFd, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        made.st_dev == named.st_dev && made.st_ino == named.st_ino) {
        ::unlinkat(m_parentFd, m_name.constData(), AT_REMOVEDIR);
    }
    ::close(m_fd);
    ::close(m_parentFd);
}

std::unique_ptr<RuntimeFolder> RuntimeFolder::makeFolder(const QString& prefix,
                                                         QString* error) const {
    const int parentFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (parentFd < 0) {
        *error = errnoText();
        return nullptr;
    }
    return makeIn(parentFd, m_path, prefix, error);
}

bool RuntimeFolder::writeFile(const QString& name, const QByteArray& contents, QString* error) {
    const QByteArray target = QFile::encodeName(name);
    if (target.isEmpty() || target.contains('/') || target == "." || target == "..") {
        *error = QStringLiteral("not a plain file name: %1").arg(name);
        return false;
    }
    QByteArray part;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        part = '.' + target + '.' + randomSuffix();
        fd = ::openat(m_fd, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        *error = errnoText();
        return false;
    }
    bool done = writeAll(fd, contents);
    if (!done) {
        *error = errnoText();
    }
    ::close(fd);
    if (done && ::renameat(m_fd, part.constData(), m_fd, target.constData()) != 0) {
        *error = errnoText();
        done = false;
    }
    if (!done) {
        ::unlinkat(m_fd, part.constData(), 0);
        return false;
    }
    if (!m_files.contains(target)) {
        m_files.append(target);
    }
    return true;
}
