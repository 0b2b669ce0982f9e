#include "platform/x11/X11TrayPanel.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

namespace {
// A window tree is shallow; this bounds the walk should a reply ever lie.
constexpr int kMaxDepth = 32;

xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) {
            return XCB_WINDOW_NONE;
        }
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) {
            return window;
        }
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

// The window's rectangle on the root, when it is viewable and more than a speck.
std::optional<QRect> visibleRectangle(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!attributes || !geometry || !origin || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        geometry->width < 2 || geometry->height < 2) {
        return std::nullopt;
    }
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::optional<QRect> selectionOwnersPanel(XcbConnection& connection) {
    xcb_connection_t* c = connection.connection();
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(connection.screenNumber());
    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, connection.atom(name.constData())), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    const xcb_window_t topLevel = topLevelOf(c, owner->owner, connection.root());
    return topLevel == XCB_WINDOW_NONE ? std::nullopt
                                       : visibleRectangle(c, topLevel, connection.root());
}

std::optional<QRect> firstDock(XcbConnection& connection) {
    xcb_connection_t* c = connection.connection();
    const xcb_atom_t windowType = connection.atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = connection.atom("_NET_WM_WINDOW_TYPE_DOCK");
    XcbReply<xcb_get_property_reply_t> clients(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, connection.root(), connection.atom("_NET_CLIENT_LIST"),
                         XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    if (!clients || clients->format != 32) {
        return std::nullopt;
    }
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
    const int count = xcb_get_property_value_length(clients.get()) / 4;
    for (int i = 0; i < count; ++i) {
        XcbReply<xcb_get_property_reply_t> type(xcb_get_property_reply(
            c, xcb_get_property(c, 0, windows[i], windowType, XCB_ATOM_ATOM, 0, 1), nullptr));
        if (!type || type->format != 32 || xcb_get_property_value_length(type.get()) < 4 ||
            *static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get())) != dock) {
            continue;
        }
        if (const auto rectangle = visibleRectangle(c, windows[i], connection.root())) {
            return rectangle;
        }
    }
    return std::nullopt;
}
}  // namespace

std::optional<QRect> trayPanelGeometry(XcbConnection& connection) {
    if (!connection.isAlive() || !connection.connection()) {
        return std::nullopt;
    }
    if (const auto panel = selectionOwnersPanel(connection)) {
        return panel;
    }
    return firstDock(connection);
}
