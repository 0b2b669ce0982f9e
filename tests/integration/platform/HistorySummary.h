#pragma once

#include "tracking/Monitor.h"

#include <QStringList>

// The records of a monitor's history whose stable key starts with `prefix`, oldest first, as
// "KEY" while running and "KEY stopped" after: what a user reads in the history, in a form a
// test can compare whole.
inline QStringList historySummary(const Monitor& monitor, const QString& prefix) {
    QStringList summary;
    for (const TrackedApp& record : monitor.processes()) {
        if (record.stableKey.startsWith(prefix)) {
            summary.append(record.running ? record.stableKey
                                          : record.stableKey + QStringLiteral(" stopped"));
        }
    }
    return summary;
}
