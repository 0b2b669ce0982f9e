#pragma once

#include <QDBusConnection>
#include <QString>

// Launch at login through Quorvane's user unit where the session starts autostart entries as
// systemd units (GNOME, KDE Plasma and others with systemd's autostart generator): the process
// the entry started asks the user manager to start quorvane.service, which restarts Quorvane
// when it dies, and ends. Started any other way (by hand, by the unit itself, by a session
// without a user manager or without the unit installed), Quorvane runs as it was started.
namespace SystemdServiceHandover {
inline constexpr const char* kUnit = "quorvane.service";

// Whether a process in this cgroup was started from an XDG autostart entry by systemd's
// generator, which runs each entry as the unit app-<entry>@autostart.service.
bool startedFromAutostart(const QString& cgroup);

// Asks the user manager on `bus` to start the unit; true once it took the job, false when no
// manager answers or it has no such unit (then nothing was started).
bool startUnit(const QDBusConnection& bus);
}  // namespace SystemdServiceHandover
