#pragma once

#include <QString>

#include <optional>

// What a process's managed top-level windows say about it, gathered by the display system's
// workspace. Every text is the window property as read (untrusted, may be absent).
struct WindowIdentity {
    std::optional<QString> gtkApplicationId;  // _GTK_APPLICATION_ID
    std::optional<QString> kdeDesktopFile;    // _KDE_NET_WM_DESKTOP_FILE (an ID or a path)
    std::optional<QString> wmClassInstance;   // WM_CLASS, first string
    std::optional<QString> wmClass;           // WM_CLASS, second string
    // At least one of its windows is of type normal or dialog (an untyped window counts as
    // normal, or as a dialog when transient, as EWMH says).
    bool hasNormalWindow = false;
    // Every such normal/dialog window is marked _NET_WM_STATE_SKIP_TASKBAR.
    bool skipTaskbar = false;
};
