#pragma once

#include "platform/linux/DesktopEntry.h"
#include "platform/linux/WindowIdentity.h"
#include "tracking/RunningApplication.h"

#include <optional>

// What kind of application a process is. Its windows decide while it has any: a normal or
// dialog window on the taskbar makes it regular, and a process whose windows are all docks,
// desktops, notifications, splash screens, toolbars, menus or taskbar-skipping is an accessory
// whatever its desktop entry says (a panel, the desktop-icons process, a notification daemon).
// A process once seen with only such windows stays an accessory while it runs windowless.
// Without windows its desktop entry decides: listed in menus is regular, NoDisplay is an
// accessory, anything else is prohibited. Quorvane itself is always an accessory, an agent.
namespace ActivationPolicyRule {

struct Process {
    bool isOwnProcess = false;
    std::optional<WindowIdentity> windows;  // its managed top-level windows, if it has any now
    bool seenWithOnlyAuxiliaryWindows = false;
    std::optional<DesktopEntry> entry;
};

ActivationPolicy policy(const Process& process);

// Whether windows like these make an application regular.
bool hasTaskbarWindow(const WindowIdentity& windows);

}  // namespace ActivationPolicyRule
