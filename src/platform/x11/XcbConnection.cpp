#include "platform/x11/XcbConnection.h"

#include "platform/x11/XcbReply.h"
#include "services/Log.h"

#include <QList>
#include <QSocketNotifier>

#include <xcb/res.h>

#include <cstdlib>
#include <memory>

XcbConnection::XcbConnection(const QByteArray& displayName, QObject* parent) : QObject(parent) {
    int screenNumber = 0;
    m_connection =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        logError(QStringLiteral("Cannot connect to the X display %1")
                     .arg(QString::fromLocal8Bit(displayName.isEmpty() ? qgetenv("DISPLAY")
                                                                       : displayName)));
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; screens.rem > 0 && i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        logError(QStringLiteral("The X display has no screen %1").arg(screenNumber));
        return;
    }
    m_root = screens.data->root;
    m_screenNumber = screenNumber;
    m_alive = true;

    const xcb_query_extension_reply_t* resource = xcb_get_extension_data(m_connection, &xcb_res_id);
    if (resource && resource->present) {
        XcbReply<xcb_res_query_version_reply_t> version(xcb_res_query_version_reply(
            m_connection, xcb_res_query_version(m_connection, 1, 2), nullptr));
        m_hasClientIds = version && (version->server_major > 1 ||
                                     (version->server_major == 1 && version->server_minor >= 2));
    }

    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbConnection::readEvents);
    connection();  // the version reply may have brought events along
    checkConnection();
}

XcbConnection::~XcbConnection() {
    delete m_notifier;
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

xcb_connection_t* XcbConnection::connection() {
    if (!m_alive) {
        return nullptr;
    }
    if (!m_queueCheckPending) {
        m_queueCheckPending = true;
        QMetaObject::invokeMethod(this, &XcbConnection::readQueuedEvents, Qt::QueuedConnection);
    }
    return m_connection;
}

bool XcbConnection::isAlive() {
    checkConnection();
    return m_alive;
}

void XcbConnection::internAtoms(std::initializer_list<const char*> names) {
    xcb_connection_t* connection = isAlive() ? this->connection() : nullptr;
    if (!connection) {
        return;
    }
    QList<std::pair<QByteArray, xcb_intern_atom_cookie_t>> cookies;
    for (const char* name : names) {
        const QByteArray key(name);
        if (!m_atoms.contains(key)) {
            cookies.append({key, xcb_intern_atom(connection, 0, key.size(), key.constData())});
        }
    }
    for (const auto& [key, cookie] : cookies) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        if (reply) {
            m_atoms.insert(key, reply->atom);
        }
    }
    checkConnection();
}

xcb_atom_t XcbConnection::atom(const char* name) {
    const auto found = m_atoms.constFind(QByteArray(name));
    if (found != m_atoms.cend()) {
        return *found;
    }
    internAtoms({name});
    return m_atoms.value(QByteArray(name), XCB_ATOM_NONE);
}

void XcbConnection::flush() {
    if (m_alive) {
        xcb_flush(m_connection);
        checkConnection();
    }
}

void XcbConnection::readEvents() {
    dispatchAll(xcb_poll_for_event);
}

void XcbConnection::readQueuedEvents() {
    m_queueCheckPending = false;
    dispatchAll(xcb_poll_for_queued_event);
}

void XcbConnection::dispatchAll(xcb_generic_event_t* (*next)(xcb_connection_t*)) {
    while (m_alive) {
        xcb_generic_event_t* event = next(m_connection);
        if (!event) {
            break;
        }
        dispatch(event);
    }
    checkConnection();
}

void XcbConnection::dispatch(xcb_generic_event_t* event) {
    XcbReply<xcb_generic_event_t> owned(event);
    Q_EMIT eventReceived(owned.get());
    checkConnection();
}

void XcbConnection::checkConnection() {
    if (!m_alive || !xcb_connection_has_error(m_connection)) {
        return;
    }
    m_alive = false;
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
    logError(QStringLiteral("The connection to the X server was lost; window tracking stops"));
    Q_EMIT lost();
}
