#include "X11Probe.h"

#include <QProcess>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

X11Probe::X11Probe() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (isConnected()) {
        m_resourceMask = xcb_get_setup(m_connection)->resource_id_mask;
    }
}

X11Probe::~X11Probe() {
    xcb_disconnect(m_connection);
}

bool X11Probe::isConnected() const {
    return m_connection && !xcb_connection_has_error(m_connection);
}

uint32_t X11Probe::selectionOwner(const char* selection) const {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(selection)), selection),
        nullptr);
    uint32_t owner = XCB_WINDOW_NONE;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr);
        if (reply) {
            owner = reply->owner;
        }
        std::free(reply);
    }
    std::free(atom);
    return owner;
}

QList<uint32_t> X11Probe::ancestors(uint32_t window) const {
    QList<uint32_t> result;
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree) {
            return result;
        }
        const uint32_t parent = tree->parent;
        const uint32_t root = tree->root;
        std::free(tree);
        if (parent == XCB_WINDOW_NONE) {
            return result;
        }
        result << parent;
        if (parent == root) {
            return result;
        }
        window = parent;
    }
}

bool X11Probe::sameClient(uint32_t first, uint32_t second) const {
    return (first & ~m_resourceMask) == (second & ~m_resourceMask);
}

QImage takeScreenshot(const QString& path) {
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), path}) != 0) {
        return QImage();
    }
    return QImage(path);
}

QRect areaOfColour(const QImage& image, const QRect& area, QRgb colour) {
    QRect found;
    const QRect bounded = area & image.rect();
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
