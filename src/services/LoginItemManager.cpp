#include "services/LoginItemManager.h"

LoginItemManager::LoginItemManager(AutostartEntry entry, QObject* parent)
    : QObject(parent), m_entry(std::move(entry)), m_isEnabled(m_entry.isEnabled()) {}

void LoginItemManager::enable() {
    if (const std::optional<QString> error = m_entry.install()) {
        throw LoginItemError(*error);
    }
    refresh();
}

void LoginItemManager::disable() {
    if (const std::optional<QString> error = m_entry.remove()) {
        throw LoginItemError(*error);
    }
    refresh();
}

void LoginItemManager::refresh() {
    const bool enabled = m_entry.isEnabled();
    if (enabled != m_isEnabled) {
        m_isEnabled = enabled;
        Q_EMIT isEnabledChanged(enabled);
    }
}
