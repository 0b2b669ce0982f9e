#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the name of a systemd user unit says about the application it was started for, following
// the names desktops give launched applications: app[-LAUNCHER]-ID[@RANDOM].service,
// app[-LAUNCHER]-ID-RANDOM.scope (ID with systemd's \xNN escapes), app-flatpak-ID-*.scope and
// snap.NAME.APP….scope/.service. Only a name is parsed here; nothing is looked up.
struct SystemdUnitName {
    enum class Kind { Application, Flatpak, Snap };

    Kind kind = Kind::Application;
    QString unit;  // "app-gnome-firefox\x2desr-4242.scope"
    // Desktop file IDs (without ".desktop") the unit may stand for, most likely first:
    // "firefox-esr"; for a snap "NAME_APP" then "NAME".
    QStringList desktopIds;

    static std::optional<SystemdUnitName> parse(const QString& unit);
    // The innermost unit of a cgroup path ("/user.slice/…/app.slice/app-gnome-foo-12.scope").
    static std::optional<SystemdUnitName> fromCgroupPath(const QString& cgroupPath);
    // systemd's escaping undone: "\x2d" → "-", invalid UTF-8 replaced.
    static QString unescaped(const QString& text);
};
