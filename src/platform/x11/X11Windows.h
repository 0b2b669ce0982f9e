#pragma once

#include "platform/linux/WindowFacts.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <xcb/xcb.h>

#include <optional>
#include <utility>

class XcbConnection;

// Reads the EWMH/ICCCM properties Quorvane needs from the root and from client windows. Every
// request is checked: a window that vanished between the event and the query (BadWindow) is
// simply not answered. Property data is untrusted: texts are length-capped and sanitised, the
// icon is validated block by block.
class X11Windows {
public:
    // What one managed top-level window says about itself; its id is the xcb_window_t.
    struct Window : WindowFacts {
        xcb_window_t transientFor = XCB_WINDOW_NONE;
        // The pid is the client's own claim (_NET_WM_PID), not the server's (X-Resource).
        bool pidClaimed = false;
    };

    explicit X11Windows(XcbConnection& connection);

    // _NET_CLIENT_LIST; nothing when the property is missing (no window manager right now).
    std::optional<QList<xcb_window_t>> clientList();
    // _NET_ACTIVE_WINDOW: XCB_WINDOW_NONE for None; nothing when the property is missing.
    std::optional<xcb_window_t> activeWindow();
    // The window manager's check window, when one is announced and still exists.
    std::optional<xcb_window_t> supportingWmCheck();

    // The windows that still exist, each read with pipelined requests; vanished ones are left out.
    QList<Window> read(const QList<xcb_window_t>& windows);
    // Whether the window still exists and is mapped.
    bool isMapped(xcb_window_t window);
    // The largest _NET_WM_ICON block up to kMaxIconSize pixels; null when there is none.
    QImage icon(xcb_window_t window);

    // Parses _NET_WM_ICON data (width, height, width×height ARGB pixels, repeated). Picks the
    // largest block not above maxSize, else the smallest one scaled down. Stops at the first
    // malformed block; a null image when no valid block precedes it.
    static QImage iconFromData(const quint32* data, qsizetype count, int maxSize = kMaxIconSize);
    // WM_CLASS: instance and class, each NUL-terminated; missing parts are absent.
    static std::pair<std::optional<QString>, std::optional<QString>> parseWmClass(
        const QByteArray& value);
    // A property text as plain text: invalid UTF-8 replaced, control characters removed, capped.
    static std::optional<QString> text(const QByteArray& value);

    static constexpr int kMaxIconSize = 256;
    // At most this many 32-bit values of _NET_WM_ICON are read (4 MiB): room for the usual
    // 16 to 256 pixel set, not for a client that publishes a poster.
    static constexpr quint32 kMaxIconValues = 1024 * 1024;
    // Text properties are read up to this many bytes.
    static constexpr quint32 kMaxTextBytes = 4096;

private:
    std::optional<QList<quint32>> rootCardinals(const char* property, xcb_atom_t type);

    XcbConnection& m_connection;
    QByteArray m_hostName;
};
