#pragma once

#include "tracking/Workspace.h"

#include <QProcessEnvironment>
#include <QString>

#include <memory>

// Chooses the workspace for this session once, at start: the Wayland workspace when WAYLAND_DISPLAY
// names a compositor that lists its toplevels (wlroots); on GNOME's Wayland session the GNOME
// workspace (Quorvane's Shell extension, or Xwayland's windows while it does not run); on KDE
// Plasma's, the KDE workspace when KWin runs our script; else the X11 workspace when an X display
// is reachable, also on a Wayland session through Xwayland, which shows only Xwayland's windows
// and says so in the log (on GNOME and KDE, in one line that says what is missing, also printed
// on stderr). With no display at all it returns null and fills `error` with the text the caller
// prints on stderr before it exits with status 1.
std::unique_ptr<Workspace> createWorkspace(
    QString& error,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
