#pragma once

#include <QString>
#include <QStringList>

// One installed desktop entry as GIO found it by its desktop file ID. Its texts come from a file
// someone else wrote: they are data, shown as plain text.
struct DesktopEntry {
    QString id;        // desktop file ID without ".desktop": "org.gnome.Nautilus"
    QString fileName;  // absolute path of the file GIO loaded for that ID
    QString name;      // Name in the user's locale
    QString icon;      // Icon: a theme name or an absolute path; may be empty
    QString startupWMClass;
    QStringList executables;  // TryExec / Exec program resolved in PATH, as given and canonical
    bool noDisplay = false;
    bool hidden = false;
    bool terminal = false;

    // Listed in menus: neither NoDisplay, Hidden nor Terminal.
    bool shownInMenus() const { return !noDisplay && !hidden && !terminal; }
};
