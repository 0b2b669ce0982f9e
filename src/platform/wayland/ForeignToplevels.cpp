#include "platform/wayland/ForeignToplevels.h"

#include "platform/wayland/WaylandConnection.h"
#include "services/Log.h"

#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <algorithm>
#include <utility>

namespace {
// Unique across connections too: a toplevel listed again after a reconnection is never taken
// for another one that had its id before.
quint64 nextToplevelId() {
    static quint64 next = 1;
    return next++;
}
}  // namespace

struct ForeignToplevels::Handle {
    ForeignToplevels* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* proxy = nullptr;
    bool announced = false;  // had its first done
    Toplevel current;
    Toplevel pending;
    zwlr_foreign_toplevel_handle_v1* pendingParent = nullptr;
};

ForeignToplevels::ForeignToplevels(WaylandConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection) {
    const auto global = connection.global(zwlr_foreign_toplevel_manager_v1_interface.name);
    if (!global || !connection.isAlive()) {
        return;
    }
    m_manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        connection.registry(), global->name, &zwlr_foreign_toplevel_manager_v1_interface,
        std::min(global->version, kVersion)));
    static const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {
        [](void* data, zwlr_foreign_toplevel_manager_v1* /*manager*/,
           zwlr_foreign_toplevel_handle_v1* proxy) {
            auto* self = static_cast<ForeignToplevels*>(data);
            auto handle = std::make_unique<Handle>();
            handle->owner = self;
            handle->proxy = proxy;
            handle->pending.id = nextToplevelId();
            self->bindHandle(*handle);
            self->m_handles.push_back(std::move(handle));
        },
        [](void* data, zwlr_foreign_toplevel_manager_v1* manager) {
            auto* self = static_cast<ForeignToplevels*>(data);
            zwlr_foreign_toplevel_manager_v1_destroy(manager);
            self->m_manager = nullptr;
            logInfo(QStringLiteral("The compositor stopped listing windows"));
            Q_EMIT self->finished();
        },
    };
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &kManagerListener, this);
    connect(&connection, &WaylandConnection::eventsDispatched, this, &ForeignToplevels::announce);
    // The toplevels already open, each with its first done, before anyone asks.
    connection.roundtrip();
    m_listChanged = false;
    m_announcedActivatedId = m_activatedId;
}

ForeignToplevels::~ForeignToplevels() {
    for (const auto& handle : m_handles) {
        zwlr_foreign_toplevel_handle_v1_destroy(handle->proxy);
    }
    if (m_manager != nullptr) {
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    }
    m_connection.flush();
}

QList<ForeignToplevels::Toplevel> ForeignToplevels::toplevels() const {
    QList<Toplevel> list;
    for (const auto& handle : m_handles) {
        if (handle->announced) {
            list.append(handle->current);
        }
    }
    return list;
}

std::optional<ForeignToplevels::Toplevel> ForeignToplevels::toplevel(quint64 id) const {
    for (const auto& handle : m_handles) {
        if (handle->announced && handle->current.id == id) {
            return handle->current;
        }
    }
    return std::nullopt;
}

void ForeignToplevels::bindHandle(Handle& handle) {
    static const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {
        [](void* data, zwlr_foreign_toplevel_handle_v1* /*proxy*/, const char* title) {
            static_cast<Handle*>(data)->pending.title = QString::fromUtf8(title);
        },
        [](void* data, zwlr_foreign_toplevel_handle_v1* /*proxy*/, const char* appId) {
            static_cast<Handle*>(data)->pending.appId = QString::fromUtf8(appId);
        },
        [](void* /*data*/, zwlr_foreign_toplevel_handle_v1* /*proxy*/, wl_output* /*output*/) {},
        [](void* /*data*/, zwlr_foreign_toplevel_handle_v1* /*proxy*/, wl_output* /*output*/) {},
        [](void* data, zwlr_foreign_toplevel_handle_v1* /*proxy*/, wl_array* states) {
            const auto* begin = static_cast<const quint32*>(states->data);
            const auto* end = begin + states->size / sizeof(quint32);
            static_cast<Handle*>(data)->pending.activated =
                std::find(begin, end, quint32(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)) !=
                end;
        },
        [](void* data, zwlr_foreign_toplevel_handle_v1* /*proxy*/) {
            auto* handle = static_cast<Handle*>(data);
            handle->owner->applyPending(*handle);
        },
        [](void* data, zwlr_foreign_toplevel_handle_v1* /*proxy*/) {
            auto* handle = static_cast<Handle*>(data);
            handle->owner->close(*handle);
        },
        [](void* data, zwlr_foreign_toplevel_handle_v1* /*proxy*/,
           zwlr_foreign_toplevel_handle_v1* parent) {
            static_cast<Handle*>(data)->pendingParent = parent;
        },
    };
    zwlr_foreign_toplevel_handle_v1_add_listener(handle.proxy, &kHandleListener, &handle);
}

void ForeignToplevels::applyPending(Handle& handle) {
    // A parent handle's user data is its Handle: both are ours, made by the manager's listener.
    handle.pending.parent = 0;
    if (handle.pendingParent != nullptr) {
        const auto* parent = static_cast<const Handle*>(
            wl_proxy_get_user_data(reinterpret_cast<wl_proxy*>(handle.pendingParent)));
        if (parent != nullptr && parent != &handle) {
            handle.pending.parent = parent->pending.id;
        }
    }
    if (!handle.announced || handle.current.appId != handle.pending.appId ||
        handle.current.parent != handle.pending.parent) {
        m_listChanged = true;
    }
    handle.announced = true;
    handle.current = handle.pending;
    if (handle.current.activated) {
        m_activatedId = handle.current.id;
    } else if (m_activatedId == handle.current.id) {
        m_activatedId = 0;
    }
}

void ForeignToplevels::close(Handle& handle) {
    if (m_activatedId == handle.pending.id) {
        m_activatedId = 0;
    }
    if (handle.announced) {
        m_listChanged = true;
    }
    // Children that named it keep a parent that no longer exists; forget it for them.
    for (const auto& other : m_handles) {
        if (other->pendingParent == handle.proxy) {
            other->pendingParent = nullptr;
            other->pending.parent = 0;
            other->current.parent = 0;
        }
    }
    zwlr_foreign_toplevel_handle_v1_destroy(handle.proxy);
    const auto found = std::find_if(m_handles.begin(), m_handles.end(),
                                    [&handle](const auto& h) { return h.get() == &handle; });
    if (found != m_handles.end()) {
        m_handles.erase(found);
    }
}

void ForeignToplevels::announce() {
    if (std::exchange(m_listChanged, false)) {
        Q_EMIT listChanged();
    }
    if (m_announcedActivatedId != m_activatedId) {
        m_announcedActivatedId = m_activatedId;
        Q_EMIT activationChanged();
    }
}
