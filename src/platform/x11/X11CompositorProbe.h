#pragma once

#include "common/CompositorProbe.h"

#include <xcb/xcb.h>

// On X11 a compositing manager owns the _NET_WM_CM_S<screen> selection: each question is one
// round trip for the selection's owner, on the connection of the display the windows go to.
class X11CompositorProbe final : public CompositorProbe {
public:
    // The connection must outlive the probe; `screen` is the default screen's number.
    X11CompositorProbe(xcb_connection_t* connection, int screen);

    bool compositorActive() const override;

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};
