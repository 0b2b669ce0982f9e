#pragma once

#include <QString>

#include <optional>

// What the display system says about one managed top-level window, in terms every session has:
// X11 reads them from window properties, a Wayland workspace from its compositor. Every text is
// as read (untrusted, may be absent); LinuxApplications matches and sanitises.
struct WindowFacts {
    // The display system's handle of the window, unique while the window exists.
    quint64 id = 0;
    std::optional<qint32> pid;
    // The toolkit's application ID (_GTK_APPLICATION_ID; a Wayland app_id).
    std::optional<QString> applicationId;
    // A desktop file ID or path the window names (_KDE_NET_WM_DESKTOP_FILE).
    std::optional<QString> desktopFile;
    // The window's class pair (WM_CLASS instance and class).
    std::optional<QString> instanceName;
    std::optional<QString> className;
    // Of type normal or dialog, or of no declared type (which means normal).
    bool normalOrDialog = true;
    // Asks to be left out of taskbars.
    bool skipTaskbar = false;
};
