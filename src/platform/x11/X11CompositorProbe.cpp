#include "platform/x11/X11CompositorProbe.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;
}  // namespace

X11CompositorProbe::X11CompositorProbe(xcb_connection_t* connection, int screen)
    : m_connection(connection) {
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        return;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const ReplyPointer<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    if (atom) {
        m_selection = atom->atom;
    }
}

bool X11CompositorProbe::compositorActive() const {
    if (m_selection == XCB_ATOM_NONE || xcb_connection_has_error(m_connection)) {
        return false;
    }
    const ReplyPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection,
                                      xcb_get_selection_owner(m_connection, m_selection), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}
