#include "platform/linux/ActivationPolicyRule.h"

namespace ActivationPolicyRule {

bool hasTaskbarWindow(const WindowIdentity& windows) {
    return windows.hasNormalWindow && !windows.skipTaskbar;
}

ActivationPolicy policy(const Process& process) {
    if (process.isOwnProcess) {
        return ActivationPolicy::Accessory;
    }
    if (process.windows) {
        return hasTaskbarWindow(*process.windows) ? ActivationPolicy::Regular
                                                  : ActivationPolicy::Accessory;
    }
    if (process.seenWithOnlyAuxiliaryWindows) {
        return ActivationPolicy::Accessory;
    }
    if (process.entry && process.entry->shownInMenus()) {
        return ActivationPolicy::Regular;
    }
    if (process.entry && process.entry->noDisplay) {
        return ActivationPolicy::Accessory;
    }
    return ActivationPolicy::Prohibited;
}

}  // namespace ActivationPolicyRule
