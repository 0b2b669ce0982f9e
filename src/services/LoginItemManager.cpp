#include "services/LoginItemManager.h"

LoginItemManager::LoginItemManager(AutostartEntry entry, QObject* parent)
    : QObject(parent), entry_(std::move(entry)), isEnabled_(entry_.isEnabled()) {}

void LoginItemManager::enable() {
    if (const std::optional<QString> error = entry_.install()) {
        throw LoginItemError(*error);
    }
    refresh();
}

void LoginItemManager::disable() {
    if (const std::optional<QString> error = entry_.remove()) {
        throw LoginItemError(*error);
    }
    refresh();
}

void LoginItemManager::refresh() {
    const bool enabled = entry_.isEnabled();
    if (enabled != isEnabled_) {
        isEnabled_ = enabled;
        Q_EMIT isEnabledChanged(enabled);
    }
}
