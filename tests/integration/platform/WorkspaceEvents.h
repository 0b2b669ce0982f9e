#pragma once

#include "tracking/Monitor.h"
#include "tracking/Workspace.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

// What the Wayland session tests read off a workspace and the history it feeds.
namespace WorkspaceEvents {
inline std::optional<RunningApplication> find(const QList<RunningApplication>& list, qint32 pid) {
    for (const RunningApplication& app : list) {
        if (app.processIdentifier == pid) {
            return app;
        }
    }
    return std::nullopt;
}

inline std::optional<RunningApplication> findBundle(const QList<RunningApplication>& list,
                                                    const QString& bundleIdentifier) {
    for (const RunningApplication& app : list) {
        if (app.bundleIdentifier == bundleIdentifier) {
            return app;
        }
    }
    return std::nullopt;
}

inline std::optional<TrackedApp> record(const Monitor& monitor, const QString& stableKey) {
    for (const TrackedApp& app : monitor.processes()) {
        if (app.stableKey == stableKey) {
            return app;
        }
    }
    return std::nullopt;
}

inline bool stopped(const Monitor& monitor, const QString& stableKey) {
    const auto app = record(monitor, stableKey);
    return app && !app->running;
}

// Both workspace signals in the order they arrive: "list" and "activate:PID".
class EventLog : public QObject {
public:
    explicit EventLog(Workspace& workspace) {
        connect(&workspace, &Workspace::runningApplicationsChanged, this,
                [this](const QList<RunningApplication>& list) {
                    events.append(QStringLiteral("list"));
                    lists.append(list);
                });
        connect(&workspace, &Workspace::applicationActivated, this,
                [this](const RunningApplication& app) {
                    events.append(QStringLiteral("activate:%1").arg(app.processIdentifier));
                    activated.append(app);
                });
    }
    QList<qint32> activatedPids() const {
        QList<qint32> pids;
        for (const RunningApplication& app : activated) {
            pids.append(app.processIdentifier);
        }
        return pids;
    }
    QStringList events;
    QList<QList<RunningApplication>> lists;
    QList<RunningApplication> activated;
};
}  // namespace WorkspaceEvents
