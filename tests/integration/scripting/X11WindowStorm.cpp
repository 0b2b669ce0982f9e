// A window storm for the responsiveness test: creates, maps, activates and destroys top-level
// windows at a steady rate, each one briefly alive, the way a misbehaving program (or a burst of
// short-lived dialogs) treats the desktop. Prints "started" once the first window is mapped and
// "done N" with the number of windows when it has destroyed the last one.
//
//   x11-window-storm RATE_PER_SECOND SECONDS
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

#include <unistd.h>

namespace {
xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// How many windows stay alive at once: each lives for this many steps.
constexpr size_t kAlive = 4;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x11-window-storm RATE_PER_SECOND SECONDS\n");
        return 2;
    }
    const int rate = std::atoi(argv[1]);
    const int seconds = std::atoi(argv[2]);
    if (rate <= 0 || seconds <= 0) {
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "x11-window-storm: cannot connect to the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t netWmPid = intern(connection, "_NET_WM_PID");
    const xcb_atom_t activeWindow = intern(connection, "_NET_ACTIVE_WINDOW");
    const char wmClass[] = "storm\0Storm";
    const uint32_t pid = uint32_t(getpid());
    const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};

    std::deque<xcb_window_t> alive;
    const auto step = std::chrono::microseconds(1000000 / rate);
    auto next = std::chrono::steady_clock::now();
    const int total = rate * seconds;
    for (int n = 0; n < total; ++n) {
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t values[] = {screen->white_pixel};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 40 + n % 200,
                          40 + n % 150, 160, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmPid, XCB_ATOM_CARDINAL,
                            32, 1, &pid);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS,
                            XCB_ATOM_WM_HINTS, 32, 9, hints);
        xcb_map_window(connection, window);
        // Asks the window manager to activate it, as a pager or the program itself would.
        xcb_client_message_event_t activate{};
        activate.response_type = XCB_CLIENT_MESSAGE;
        activate.format = 32;
        activate.window = window;
        activate.type = activeWindow;
        activate.data.data32[0] = 2;  // from a pager: always honoured
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&activate));
        alive.push_back(window);
        if (alive.size() > kAlive) {
            xcb_destroy_window(connection, alive.front());
            alive.pop_front();
        }
        xcb_flush(connection);
        if (n == 0) {
            std::printf("started\n");
            std::fflush(stdout);
        }
        next += step;
        std::this_thread::sleep_until(next);
    }
    for (xcb_window_t window : alive) {
        xcb_destroy_window(connection, window);
    }
    // A round trip, so every request has reached the server before "done".
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("done %d\n", total);
    std::fflush(stdout);
    xcb_disconnect(connection);
    return 0;
}
