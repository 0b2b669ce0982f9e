#include "platform/wayland/SwaySocketLocator.h"

#include "platform/wayland/WaylandConnection.h"
#include "services/Log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Absolute, a folder (not a link to one), ours, and closed to everyone else.
bool isPrivateFolder(const QString& folder) {
    struct stat info {};
    return QDir::isAbsolutePath(folder) && ::lstat(QFile::encodeName(folder), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077U) == 0;
}

// A socket itself (not a link to one), of our user.
bool isOwnSocket(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path, &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

// The path named by `name` in `folder` when it is sway's socket of the process `pid`.
QString validSocket(const QString& folder, const QString& name, qint64 pid) {
    QString path = folder + u'/' + name;
    const QByteArray encoded = QFile::encodeName(path);
    if (!isOwnSocket(encoded) || SwaySocketLocator::listenerPid(encoded) != pid) {
        return {};
    }
    return path;
}
}  // namespace

QString SwaySocketLocator::find(const QProcessEnvironment& environment) {
    QString given = environment.value(QStringLiteral("SWAYSOCK"));
    if (!given.isEmpty()) {
        return given;
    }
    const QByteArray wayland = WaylandConnection::socketPath(environment);
    if (wayland.isEmpty()) {
        return {};
    }
    QString found =
        locate(environment.value(QStringLiteral("XDG_RUNTIME_DIR")), listenerPid(wayland));
    if (!found.isEmpty()) {
        logInfo(QStringLiteral("SWAYSOCK is not set; using sway's IPC socket %1").arg(found));
    }
    return found;
}

QString SwaySocketLocator::locate(const QString& runtimeFolder,
                                  std::optional<qint64> compositorPid) {
    if (!isPrivateFolder(runtimeFolder)) {
        return {};
    }
    const QString uid = QString::number(::getuid());
    if (compositorPid) {
        return validSocket(runtimeFolder,
                           QStringLiteral("sway-ipc.%1.%2.sock").arg(uid).arg(*compositorPid),
                           *compositorPid);
    }
    static const QRegularExpression kName(QStringLiteral("^sway-ipc\\.(\\d+)\\.(\\d+)\\.sock$"));
    QString found;
    const QStringList names =
        QDir(runtimeFolder).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = kName.match(name);
        bool numeric = false;
        const qint64 pid = match.captured(2).toLongLong(&numeric);
        if (!match.hasMatch() || match.captured(1) != uid || !numeric) {
            continue;
        }
        const QString path = validSocket(runtimeFolder, name, pid);
        if (path.isEmpty()) {
            continue;
        }
        if (!found.isEmpty()) {
            logError(
                QStringLiteral("Several sway sessions run and SWAYSOCK does not say which is "
                               "ours; sway's IPC is not used"));
            return {};
        }
        found = path;
    }
    return found;
}

std::optional<qint64> SwaySocketLocator::listenerPid(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // Non-blocking: a listener whose backlog is full is not waited for.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<qint64> pid;
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid > 0 &&
        peer.uid == ::getuid()) {
        pid = peer.pid;
    }
    ::close(fd);
    return pid;
}
