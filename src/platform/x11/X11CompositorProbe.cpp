#include "platform/x11/X11CompositorProbe.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;
}  // namespace

X11CompositorProbe::X11CompositorProbe(xcb_connection_t* connection, int screen)
    : connection_(connection) {
    if (!connection_ || xcb_connection_has_error(connection_)) {
        return;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const ReplyPointer<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    if (atom) {
        selection_ = atom->atom;
    }
}

bool X11CompositorProbe::compositorActive() const {
    if (selection_ == XCB_ATOM_NONE || xcb_connection_has_error(connection_)) {
        return false;
    }
    const ReplyPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}
