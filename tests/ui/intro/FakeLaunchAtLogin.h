#pragma once

#include "intro/LaunchAtLogin.h"

#include <memory>

// Launch at login as a test sets it up: the state the system reports and whether turning it on
// works. Shared with the test, which keeps looking at it after the tour took its switch.
struct LaunchAtLoginState {
    bool enabled = false;
    bool refuse = false;    // enable() fails with `error`
    bool staysOff = false;  // enable() succeeds but the system still reports off
    QString error = QStringLiteral("Permission denied");
    int enableCalls = 0;
};

class FakeLaunchAtLogin final : public LaunchAtLogin {
public:
    explicit FakeLaunchAtLogin(std::shared_ptr<LaunchAtLoginState> state)
        : state_(std::move(state)) {}

    bool isEnabled() const override { return state_->enabled; }
    std::optional<QString> enable() override {
        ++state_->enableCalls;
        if (state_->refuse) {
            return state_->error;
        }
        state_->enabled = !state_->staysOff;
        return std::nullopt;
    }

private:
    std::shared_ptr<LaunchAtLoginState> state_;
};
