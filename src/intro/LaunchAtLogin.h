#pragma once

#include <QString>

#include <optional>

// Launch at login as the tour's last page needs it: whether it is on, and a way to turn it on.
// Each tour gets its own, which reads the state from the system when it is made.
class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;
    virtual bool isEnabled() const = 0;
    // Registers the application to start at login; the error's description when that failed.
    virtual std::optional<QString> enable() = 0;
};
