// The floor for event tracking on wlroots compositors: a bare libwayland client that binds the
// foreign-toplevel manager, the compositor's own report of its windows, and prints, each time
// another toplevel becomes the activated one, the monotonic time in nanoseconds at the `done`
// that settles it, and the toplevel's app id.
//
//   bench-toplevel-activation-watcher   (WAYLAND_DISPLAY from the environment; ends with it)
#include "ProbeSupport.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
struct Toplevel {
    std::string appId;
    bool activated = false;
};

zwlr_foreign_toplevel_manager_v1* manager = nullptr;
zwlr_foreign_toplevel_handle_v1* lastActivated = nullptr;
// The toplevel activated before the watcher was ready is taken note of, not reported.
bool reporting = false;

void onTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void onAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    static_cast<Toplevel*>(data)->appId = appId;
}
void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    bool activated = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
        activated = activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    }
    static_cast<Toplevel*>(data)->activated = activated;
}
void onDone(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    const long long seen = monotonicNanoseconds();
    const auto* toplevel = static_cast<Toplevel*>(data);
    if (toplevel->activated && handle != lastActivated) {
        lastActivated = handle;
        if (!reporting) {
            return;
        }
        std::printf("%lld %s\n", seen, toplevel->appId.c_str());
        std::fflush(stdout);
    }
}
void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    if (handle == lastActivated) {
        lastActivated = nullptr;
    }
    delete static_cast<Toplevel*>(data);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}
void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener handleListener{
    onTitle, onAppId, onOutput, onOutput, onState, onDone, onClosed, onParent};

void onToplevel(void*, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, new Toplevel);
}
void onFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}
const zwlr_foreign_toplevel_manager_v1_listener managerListener{onToplevel, onFinished};

void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
        manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                             version < 3 ? version : 3));
        zwlr_foreign_toplevel_manager_v1_add_listener(manager, &managerListener, nullptr);
    }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{onGlobal, onGlobalRemove};
}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bench-toplevel-activation-watcher: cannot reach the compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // The globals, then the toplevels that exist already, before anything is reported.
    wl_display_roundtrip(display);
    if (manager == nullptr) {
        std::fprintf(stderr, "bench-toplevel-activation-watcher: no foreign-toplevel manager\n");
        return 1;
    }
    wl_display_roundtrip(display);
    reporting = true;
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) != -1) {
    }
    wl_display_disconnect(display);
    return 0;
}
