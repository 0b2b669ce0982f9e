#include "platform/x11/X11Windows.h"

#include "platform/linux/ApplicationMatcher.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <xcb/res.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <tuple>

#include <unistd.h>

namespace {
QByteArray ownHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return QByteArray(name);
}

// A property reply, or nothing when the window is gone. `error` tells the two apart from "the
// property is not set", which gives an empty reply.
struct PropertyAnswer {
    XcbReply<xcb_get_property_reply_t> reply;
    bool windowGone = false;

    QByteArray bytes() const {
        if (!reply || reply->format != 8) {
            return {};
        }
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
    QList<quint32> values() const {
        QList<quint32> result;
        if (!reply || reply->format != 32) {
            return result;
        }
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        result.reserve(count);
        for (int i = 0; i < count; ++i) {
            result.append(data[i]);
        }
        return result;
    }
    bool isSet() const { return reply && reply->type != XCB_ATOM_NONE; }
};

PropertyAnswer answer(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    PropertyAnswer result{
        XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(connection, cookie, &error)),
        false};
    if (error) {
        result.windowGone = true;
        std::free(error);
    }
    return result;
}

xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type, quint32 maxBytes) {
    return xcb_get_property(connection, 0, window, property, type, 0, (maxBytes + 3) / 4);
}
}  // namespace

X11Windows::X11Windows(XcbConnection& connection)
    : m_connection(connection), m_hostName(ownHostName()) {
    m_connection.internAtoms({"_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK",
                              "_NET_WM_PID", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE",
                              "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_ICON", "UTF8_STRING"});
}

std::optional<QList<quint32>> X11Windows::rootCardinals(const char* property, xcb_atom_t type) {
    xcb_connection_t* connection = m_connection.connection();
    if (!connection) {
        return std::nullopt;
    }
    // Enough for a client list of 65536 windows.
    const PropertyAnswer result =
        answer(connection, requestProperty(connection, m_connection.root(),
                                           m_connection.atom(property), type, 4 * 65536));
    if (!result.isSet() || result.reply->type != type) {
        return std::nullopt;
    }
    return result.values();
}

std::optional<QList<xcb_window_t>> X11Windows::clientList() {
    const auto values = rootCardinals("_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    if (!values) {
        return std::nullopt;
    }
    return QList<xcb_window_t>(values->cbegin(), values->cend());
}

std::optional<xcb_window_t> X11Windows::activeWindow() {
    const auto values = rootCardinals("_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (!values) {
        return std::nullopt;
    }
    return values->isEmpty() ? xcb_window_t(XCB_WINDOW_NONE) : values->first();
}

std::optional<xcb_window_t> X11Windows::supportingWmCheck() {
    const auto values = rootCardinals("_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (!values || values->isEmpty() || values->first() == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    // A stale property from a window manager that died names a window that no longer exists.
    xcb_connection_t* connection = m_connection.connection();
    const PropertyAnswer check =
        answer(connection,
               requestProperty(connection, values->first(),
                               m_connection.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 4));
    if (check.windowGone) {
        return std::nullopt;
    }
    return values->first();
}

QList<X11Windows::Window> X11Windows::read(const QList<xcb_window_t>& windows) {
    QList<Window> result;
    xcb_connection_t* connection = m_connection.connection();
    if (!connection || windows.isEmpty()) {
        return result;
    }
    const xcb_atom_t anyType = XCB_GET_PROPERTY_TYPE_ANY;
    struct Cookies {
        xcb_get_property_cookie_t wmClass, gtkApplicationId, kdeDesktopFile, windowType, state,
            transientFor, netWmPid, clientMachine;
        std::optional<xcb_res_query_client_ids_cookie_t> clientIds;
    };
    QList<Cookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows) {
        Cookies c{
            requestProperty(connection, window, XCB_ATOM_WM_CLASS, anyType, kMaxTextBytes),
            requestProperty(connection, window, m_connection.atom("_GTK_APPLICATION_ID"), anyType,
                            kMaxTextBytes),
            requestProperty(connection, window, m_connection.atom("_KDE_NET_WM_DESKTOP_FILE"),
                            anyType, kMaxTextBytes),
            requestProperty(connection, window, m_connection.atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 4 * 64),
            requestProperty(connection, window, m_connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM,
                            4 * 64),
            requestProperty(connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 4),
            requestProperty(connection, window, m_connection.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL,
                            4),
            requestProperty(connection, window, XCB_ATOM_WM_CLIENT_MACHINE, anyType, kMaxTextBytes),
            std::nullopt};
        if (m_connection.hasClientIds()) {
            xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            c.clientIds = xcb_res_query_client_ids(connection, 1, &spec);
        }
        cookies.append(c);
    }

    const xcb_atom_t normal = m_connection.atom("_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t dialog = m_connection.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    const xcb_atom_t skipTaskbar = m_connection.atom("_NET_WM_STATE_SKIP_TASKBAR");
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const Cookies& c = cookies.at(i);
        // Every reply is collected, so none is left behind in xcb's queue.
        const PropertyAnswer wmClass = answer(connection, c.wmClass);
        const PropertyAnswer gtkApplicationId = answer(connection, c.gtkApplicationId);
        const PropertyAnswer kdeDesktopFile = answer(connection, c.kdeDesktopFile);
        const PropertyAnswer windowType = answer(connection, c.windowType);
        const PropertyAnswer state = answer(connection, c.state);
        const PropertyAnswer transientFor = answer(connection, c.transientFor);
        const PropertyAnswer netWmPid = answer(connection, c.netWmPid);
        const PropertyAnswer clientMachine = answer(connection, c.clientMachine);
        std::optional<qint32> resourcePid;
        if (c.clientIds) {
            xcb_generic_error_t* error = nullptr;
            XcbReply<xcb_res_query_client_ids_reply_t> ids(
                xcb_res_query_client_ids_reply(connection, *c.clientIds, &error));
            std::free(error);
            if (ids) {
                for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0;
                     xcb_res_client_id_value_next(&it)) {
                    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                        xcb_res_client_id_value_value_length(it.data) == 1) {
                        const quint32 pid = *xcb_res_client_id_value_value(it.data);
                        if (pid > 0 && pid <= quint32(INT_MAX)) {
                            resourcePid = qint32(pid);
                        }
                    }
                }
            }
        }
        if (wmClass.windowGone || windowType.windowGone || state.windowGone) {
            continue;
        }

        Window window;
        window.id = windows.at(i);
        std::tie(window.instanceName, window.className) = parseWmClass(wmClass.bytes());
        window.applicationId = text(gtkApplicationId.bytes());
        window.desktopFile = text(kdeDesktopFile.bytes());
        const QList<quint32> types = windowType.values();
        // The first type the window manager understands counts; one we know decides.
        window.normalOrDialog =
            types.isEmpty() || types.first() == normal || types.first() == dialog;
        window.skipTaskbar = state.values().contains(skipTaskbar);
        const QList<quint32> parent = transientFor.values();
        if (!parent.isEmpty() && parent.first() != window.id) {
            window.transientFor = parent.first();
        }
        if (resourcePid) {
            window.pid = resourcePid;
        } else {
            // _NET_WM_PID means something only on the machine the client runs on.
            const QList<quint32> pid = netWmPid.values();
            const QByteArray machine = clientMachine.bytes();
            if (!pid.isEmpty() && pid.first() > 0 && pid.first() <= quint32(INT_MAX) &&
                !m_hostName.isEmpty() && machine == m_hostName) {
                window.pid = qint32(pid.first());
                window.pidClaimed = true;
            }
        }
        result.append(window);
    }
    return result;
}

bool X11Windows::isMapped(xcb_window_t window) {
    xcb_connection_t* connection = m_connection.connection();
    if (!connection) {
        return false;
    }
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), &error));
    std::free(error);
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

QImage X11Windows::icon(xcb_window_t window) {
    xcb_connection_t* connection = m_connection.connection();
    if (!connection) {
        return {};
    }
    const PropertyAnswer result = answer(
        connection, xcb_get_property(connection, 0, window, m_connection.atom("_NET_WM_ICON"),
                                     XCB_ATOM_CARDINAL, 0, kMaxIconValues));
    if (!result.isSet() || result.reply->format != 32) {
        return {};
    }
    return iconFromData(static_cast<const quint32*>(xcb_get_property_value(result.reply.get())),
                        xcb_get_property_value_length(result.reply.get()) / 4);
}

QImage X11Windows::iconFromData(const quint32* data, qsizetype count, int maxSize) {
    qsizetype best = -1;
    quint32 bestSize = 0;
    qsizetype smallest = -1;
    quint32 smallestSize = 0;
    for (qsizetype at = 0; at + 2 <= count;) {
        const quint32 width = data[at];
        const quint32 height = data[at + 1];
        const quint64 pixels = quint64(width) * height;
        if (width == 0 || height == 0 || width > 32768 || height > 32768 ||
            pixels > quint64(count - at - 2)) {
            break;
        }
        const quint32 size = std::max(width, height);
        if (size <= quint32(maxSize) && size > bestSize) {
            best = at;
            bestSize = size;
        }
        if (smallest < 0 || size < smallestSize) {
            smallest = at;
            smallestSize = size;
        }
        at += 2 + qsizetype(pixels);
    }
    const qsizetype chosen = best >= 0 ? best : smallest;
    if (chosen < 0) {
        return {};
    }
    const int width = int(data[chosen]);
    const int height = int(data[chosen + 1]);
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return {};
    }
    const quint32* pixels = data + chosen + 2;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        std::copy(pixels + qsizetype(y) * width, pixels + qsizetype(y + 1) * width, line);
    }
    if (std::max(width, height) > maxSize) {
        return image.scaled(maxSize, maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

std::pair<std::optional<QString>, std::optional<QString>> X11Windows::parseWmClass(
    const QByteArray& value) {
    const QList<QByteArray> parts = value.split('\0');
    return {text(parts.value(0)), text(parts.value(1))};
}

std::optional<QString> X11Windows::text(const QByteArray& value) {
    const qsizetype end = value.indexOf('\0');
    const QString sanitized = ApplicationMatcher::sanitizedName(end < 0 ? value : value.left(end));
    if (sanitized.isEmpty()) {
        return std::nullopt;
    }
    return sanitized;
}
