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
        : m_state(std::move(state)) {}

    bool isEnabled() const override { return m_state->enabled; }
    std::optional<QString> enable() override {
        ++m_state->enableCalls;
        if (m_state->refuse) {
            return m_state->error;
        }
        m_state->enabled = !m_state->staysOff;
        return std::nullopt;
    }

private:
    std::shared_ptr<LaunchAtLoginState> m_state;
};
