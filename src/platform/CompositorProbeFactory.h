#pragma once

#include "common/CompositorProbe.h"

#include <memory>

// Chooses the compositor probe for the display Qt draws to, once, at start: Wayland always
// composites, X11 is asked through Qt's own connection, anything else (offscreen) never
// composites. Needs the GUI application to exist.
std::unique_ptr<CompositorProbe> createCompositorProbe();
