#pragma once

#include <QRect>

#include <optional>

class XcbConnection;

// Where the desktop panel that holds the system tray is on screen, in root-window pixels: the
// top-level window of the tray selection's owner (_NET_SYSTEM_TRAY_S<n>) when it is a visible
// window, else the first visible dock window the window manager lists. Nothing when neither is
// found.
std::optional<QRect> trayPanelGeometry(XcbConnection& connection);
