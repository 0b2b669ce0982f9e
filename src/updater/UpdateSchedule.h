#pragma once

#include <QDateTime>

#include <optional>

namespace UpdateSchedule {
// Whether a periodic check is due: never checked, at least `intervalSeconds` since the last
// check, or a last check dated in the future (a clock set back must not silence checks for
// good).
inline bool isDue(const std::optional<QDateTime>& lastCheck, double intervalSeconds,
                  const QDateTime& now) {
    if (!lastCheck) {
        return true;
    }
    const qint64 elapsedMs = lastCheck->msecsTo(now);
    return elapsedMs < 0 || double(elapsedMs) >= intervalSeconds * 1000.0;
}
}  // namespace UpdateSchedule
