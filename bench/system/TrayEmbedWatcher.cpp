// Tells when a tray icon has been embedded: waits until a top-level window is reparented into a
// tray, prints the monotonic time in nanoseconds and ends. Window managers never reparent
// override-redirect windows, and Qt's tray icons are such windows; a tray that first builds its
// socket window on the root would otherwise hide the dock it ends up in.
// Start it before the program whose icon is awaited.
//
//   bench-tray-embed-watcher
#include "ProbeSupport.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
xcb_window_t parentOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t parent = reply ? reply->parent : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return parent;
}

// Whether the window lies inside a dock (the panel that holds the tray). Trays hand their icons
// to child windows of their own, and window managers reparent ordinary clients into frames
// that are not docks, so the dock type tells the two apart.
bool insideDock(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root) {
    if (window == root) {
        return false;
    }
    for (xcb_window_t parent = parentOf(connection, window);
         parent != root && parent != XCB_WINDOW_NONE; parent = parentOf(connection, window)) {
        window = parent;
    }
    const xcb_atom_t type = intern(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = intern(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, type, XCB_ATOM_ATOM, 0, 32), nullptr);
    bool isDock = false;
    if (reply) {
        const auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) {
            isDock = isDock || atoms[i] == dock;
        }
    }
    std::free(reply);
    return isDock;
}
}  // namespace

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bench-tray-embed-watcher: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
        const bool embedded =
            (event->response_type & 0x7f) == XCB_REPARENT_NOTIFY && reparent->parent != root &&
            (reparent->override_redirect || insideDock(connection, reparent->parent, root));
        std::free(event);
        if (embedded) {
            std::printf("%lld\n", monotonicNanoseconds());
            std::fflush(stdout);
            break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
