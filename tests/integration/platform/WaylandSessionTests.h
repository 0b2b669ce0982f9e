#pragma once

#include "ApplicationFolders.h"
#include "tracking/Monitor.h"
#include "tracking/Workspace.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

// What the Wayland session tests share: their applications' desktop entries, and what they read
// off a workspace and the history it feeds.
namespace WaylandSessionTests {
// The entries every session test installs. None runs the test clients' programs, so a client
// is an application only through its window: by its app id as a desktop ID (Notes, Viewer), or
// by its app id or X11 class as a StartupWMClass (Editor, Xterm).
inline bool writeApplications() {
    return ApplicationFolders::writeEntry(QStringLiteral("qv.test.Notes"),
                                          QStringLiteral("Name=Test Notes\nExec=env qvnotes\n")) &&
           ApplicationFolders::writeEntry(
               QStringLiteral("qv.test.Viewer"),
               QStringLiteral("Name=Test Viewer\nExec=env qvviewer\n")) &&
           ApplicationFolders::writeEntry(
               QStringLiteral("qv.test.Editor"),
               QStringLiteral("Name=Test Editor\nExec=env qveditor\nStartupWMClass=QvEditor\n")) &&
           ApplicationFolders::writeEntry(
               QStringLiteral("qv.test.Xterm"),
               QStringLiteral("Name=Test Xterm\nExec=env qvxterm\nStartupWMClass=QvXterm\n"));
}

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
}  // namespace WaylandSessionTests
