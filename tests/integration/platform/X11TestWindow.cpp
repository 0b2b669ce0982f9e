// A small X client for the integration tests: maps top-level windows that say exactly what a
// test chooses (WM_CLASS, _NET_WM_PID or none, window type, skip-taskbar, WM_TRANSIENT_FOR, an
// icon), prints each window's id on its own line once the server has it, then serves events
// until it is killed or the server goes away.
//
//   x11-test-window [--class INSTANCE,CLASS] [--pid self|none|N] [--client-machine NAME]
//                   [--type normal|dialog|utility|dock|desktop|notification|...]
//                   [--skip-taskbar] [--transient-for ID]
//                   [--gtk-application-id ID] [--icon SIZE] [--windows N] [--title TEXT]
//                   [--linger MS]
//
// With --linger it goes on for that long after the server closed its connection (the windows
// gone, as when a window manager kills the client), as programs that save their state do.
#include <xcb/xcb.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void setProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                 xcb_atom_t type, int format, const void* data, size_t count) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, format, count,
                        data);
}

int usage() {
    std::fprintf(stderr,
                 "usage: x11-test-window [--class I,C] [--pid self|none|N] "
                 "[--client-machine NAME] [--type normal|dialog|utility|dock|...] "
                 "[--skip-taskbar] [--transient-for ID] [--gtk-application-id ID] "
                 "[--icon SIZE] [--windows N] [--title TEXT] [--linger MS]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string wmClass = "x11-test-window,X11TestWindow";
    std::string pid = "self";
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    std::string clientMachine = host;
    std::string type = "normal";
    bool skipTaskbar = false;
    unsigned long transientFor = 0;
    std::string gtkApplicationId;
    int iconSize = 0;
    int windows = 1;
    int lingerMs = 0;
    std::string title;  // else the class and the window's number
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--skip-taskbar") {
            skipTaskbar = true;
        } else if (!hasValue) {
            return usage();
        } else if (option == "--class") {
            wmClass = argv[++i];
        } else if (option == "--pid") {
            pid = argv[++i];
        } else if (option == "--client-machine") {
            clientMachine = argv[++i];
        } else if (option == "--type") {
            type = argv[++i];
        } else if (option == "--transient-for") {
            transientFor = std::strtoul(argv[++i], nullptr, 0);
        } else if (option == "--gtk-application-id") {
            gtkApplicationId = argv[++i];
        } else if (option == "--icon") {
            iconSize = std::atoi(argv[++i]);
        } else if (option == "--windows") {
            windows = std::atoi(argv[++i]);
        } else if (option == "--linger") {
            lingerMs = std::atoi(argv[++i]);
        } else if (option == "--title") {
            title = argv[++i];
        } else {
            return usage();
        }
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "x11-test-window: cannot connect to the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    std::string classValue = wmClass;
    const size_t comma = classValue.find(',');
    if (comma != std::string::npos) {
        classValue[comma] = '\0';
    }
    classValue.push_back('\0');

    const xcb_atom_t netWmPid = intern(connection, "_NET_WM_PID");
    const xcb_atom_t windowType = intern(connection, "_NET_WM_WINDOW_TYPE");
    std::string typeName = "_NET_WM_WINDOW_TYPE_" + type;
    for (char& c : typeName) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    const xcb_atom_t typeAtom = intern(connection, typeName.c_str());
    const xcb_atom_t state = intern(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbarAtom = intern(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t utf8 = intern(connection, "UTF8_STRING");
    const xcb_atom_t gtkId = intern(connection, "_GTK_APPLICATION_ID");
    const xcb_atom_t netWmIcon = intern(connection, "_NET_WM_ICON");
    const xcb_atom_t netWmName = intern(connection, "_NET_WM_NAME");

    std::vector<xcb_window_t> created;
    for (int n = 0; n < windows; ++n) {
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 20 + 30 * n,
                          20 + 30 * n, 200, 120, 1, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        setProperty(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, classValue.data(),
                    classValue.size());
        const std::string name =
            title.empty() ? wmClass.substr(0, comma) + " " + std::to_string(n + 1) : title;
        setProperty(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, name.data(),
                    name.size());
        setProperty(connection, window, netWmName, utf8, 8, name.data(), name.size());
        setProperty(connection, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                    clientMachine.data(), clientMachine.size());
        if (pid != "none") {
            const uint32_t value = pid == "self" ? uint32_t(getpid())
                                                 : uint32_t(std::strtoul(pid.c_str(), nullptr, 0));
            setProperty(connection, window, netWmPid, XCB_ATOM_CARDINAL, 32, &value, 1);
        }
        setProperty(connection, window, windowType, XCB_ATOM_ATOM, 32, &typeAtom, 1);
        if (skipTaskbar) {
            setProperty(connection, window, state, XCB_ATOM_ATOM, 32, &skipTaskbarAtom, 1);
        }
        if (transientFor != 0) {
            const uint32_t parent = uint32_t(transientFor);
            setProperty(connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, &parent,
                        1);
        }
        if (!gtkApplicationId.empty()) {
            setProperty(connection, window, gtkId, utf8, 8, gtkApplicationId.data(),
                        gtkApplicationId.size());
        }
        if (iconSize > 0) {
            std::vector<uint32_t> icon(2 + size_t(iconSize) * iconSize, 0xff3366cc);
            icon[0] = uint32_t(iconSize);
            icon[1] = uint32_t(iconSize);
            setProperty(connection, window, netWmIcon, XCB_ATOM_CARDINAL, 32, icon.data(),
                        icon.size());
        }
        // WM_HINTS: input true, so the window manager gives it the focus.
        const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
        setProperty(connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, hints, 9);
        xcb_map_window(connection, window);
        created.push_back(window);
    }
    // A round trip, not just a flush: once it returns the server has made the windows and their
    // properties, so a test that reads them from its own connection finds them (a flush only
    // sends the requests, which a busy server may not have handled yet).
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    for (xcb_window_t window : created) {
        std::printf("0x%x\n", window);
    }
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        std::free(event);
    }
    xcb_disconnect(connection);
    if (lingerMs > 0) {
        usleep(useconds_t(lingerMs) * 1000);
    }
    return 0;
}
