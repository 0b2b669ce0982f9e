#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Where sway's IPC socket is, also when SWAYSOCK is not in our environment (a launcher or an
// autostart entry that does not pass it on). sway names its socket `sway-ipc.<uid>.<pid>.sock` in
// its XDG_RUNTIME_DIR; the one wanted is that of the sway serving our Wayland socket, whose pid the
// kernel tells (SO_PEERCRED), so neither a stale socket left by a sway that ended nor the socket
// of another sway of the same user is taken. A socket found is only returned when it is a socket
// of our user, directly in our user's 0700 runtime folder, and the process listening on it is the
// one its name says, running as our user.
class SwaySocketLocator {
public:
    // SWAYSOCK when set; else the socket of the sway behind WAYLAND_DISPLAY in XDG_RUNTIME_DIR;
    // empty when there is none.
    static QString find(const QProcessEnvironment& environment);

    // In `runtimeFolder`, the socket of the sway whose pid is `compositorPid`; without a pid (the
    // Wayland socket did not tell), the one live sway socket there, and none when there are
    // several, since nothing says which is ours.
    static QString locate(const QString& runtimeFolder, std::optional<qint64> compositorPid);

    // The pid of the process of our user listening at the Unix socket `path`; none when nobody
    // answers there or another user does.
    static std::optional<qint64> listenerPid(const QByteArray& path);
};
