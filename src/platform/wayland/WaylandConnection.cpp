#include "platform/wayland/WaylandConnection.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <wayland-client.h>

WaylandConnection::WaylandConnection(const QByteArray& socketName, QObject* parent)
    : QObject(parent), m_socketName(socketName) {
    m_display = wl_display_connect(socketName.isEmpty() ? nullptr : socketName.constData());
    if (m_display == nullptr) {
        return;
    }
    static const wl_registry_listener kRegistryListener = {
        [](void* data, wl_registry* /*registry*/, quint32 name, const char* interface,
           quint32 version) {
            static_cast<WaylandConnection*>(data)->m_globals.append(
                Global{name, QByteArray(interface), version});
        },
        [](void* data, wl_registry* /*registry*/, quint32 name) {
            static_cast<WaylandConnection*>(data)->m_globals.removeIf(
                [name](const Global& global) { return global.name == name; });
        },
    };
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistryListener, this);
    if (!roundtrip()) {
        return;
    }
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandConnection::readEvents);
}

WaylandConnection::~WaylandConnection() {
    delete m_notifier;
    if (m_ping != nullptr) {
        wl_callback_destroy(m_ping);
    }
    if (m_registry != nullptr) {
        wl_registry_destroy(m_registry);
    }
    if (m_display != nullptr) {
        wl_display_disconnect(m_display);
    }
}

QByteArray WaylandConnection::socketPath(const QProcessEnvironment& environment) {
    const QString name = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (name.isEmpty() || QDir::isAbsolutePath(name)) {
        return QFile::encodeName(name);
    }
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return runtime.isEmpty() ? QByteArray() : QFile::encodeName(runtime + u'/' + name);
}

std::optional<WaylandConnection::Global> WaylandConnection::global(
    const QByteArray& interface) const {
    for (const Global& global : m_globals) {
        if (global.interface == interface) {
            return global;
        }
    }
    return std::nullopt;
}

bool WaylandConnection::roundtrip() {
    if (!isAlive()) {
        return false;
    }
    if (wl_display_roundtrip(m_display) < 0) {
        checkConnection();
    }
    return isAlive();
}

void WaylandConnection::flush() {
    if (!isAlive()) {
        return;
    }
    // A full buffer (EAGAIN) is sent with the next flush; our few requests never fill one.
    wl_display_flush(m_display);
    checkConnection();
}

void WaylandConnection::ping() {
    if (!isAlive() || m_ping != nullptr) {
        return;
    }
    static const wl_callback_listener kAnswered = {
        [](void* data, wl_callback* callback, quint32 /*serial*/) {
            wl_callback_destroy(callback);
            static_cast<WaylandConnection*>(data)->m_ping = nullptr;
        },
    };
    m_ping = wl_display_sync(m_display);
    wl_callback_add_listener(m_ping, &kAnswered, this);
    flush();
}

void WaylandConnection::readEvents() {
    if (!isAlive()) {
        return;
    }
    // Events already queued by an earlier read are dispatched before reading more.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            checkConnection();
            return;
        }
    }
    // The socket is readable, so this does not block; a closed socket marks the display broken.
    wl_display_read_events(m_display);
    wl_display_dispatch_pending(m_display);
    checkConnection();
    if (isAlive()) {
        wl_display_flush(m_display);
        Q_EMIT eventsDispatched();
    }
}

void WaylandConnection::checkConnection() {
    if (m_lost || m_display == nullptr) {
        return;
    }
    const int error = wl_display_get_error(m_display);
    if (error == 0) {
        return;
    }
    m_lost = true;
    m_error = error;
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
    Q_EMIT lost();
}
