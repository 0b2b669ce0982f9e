// The floor for event tracking: a bare xcb client that watches _NET_ACTIVE_WINDOW on the root
// window and prints, for each change, the monotonic time in nanoseconds and the new window.
//
//   bench-active-window-watcher      (DISPLAY from the environment; ends when the server does)
#include "ProbeSupport.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
xcb_window_t activeWindow(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, property, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (reply && xcb_get_property_value_length(reply) == sizeof(xcb_window_t)) {
        window = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return window;
}
}  // namespace

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bench-active-window-watcher: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t property = intern(connection, "_NET_ACTIVE_WINDOW");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    xcb_window_t last = activeWindow(connection, root, property);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->atom == property) {
            const long long seen = monotonicNanoseconds();
            const xcb_window_t window = activeWindow(connection, root, property);
            if (window != last) {
                last = window;
                std::printf("%lld 0x%x\n", seen, window);
                std::fflush(stdout);
            }
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
