#pragma once

#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// A monitor over a scripted workspace, a settings file of its own and a manual clock, with
// applications that carry the URLs the panel acts on.
struct PanelFixture {
    QTemporaryDir folder;
    FakeWorkspace workspace;
    ManualClock clock;
    Preferences preferences{folder.filePath(QStringLiteral("quorvane.conf"))};
    std::unique_ptr<Monitor> monitor;

    static QDateTime at(int hour, int minute = 0) {
        return QDateTime(QDate(2026, 12, 16), QTime(hour, minute), Qt::UTC);
    }

    // "a" -> pid, org.example.a, name "A", /usr/bin/a, a desktop entry.
    static RunningApplication app(qint32 pid, const QString& key, int launchHour,
                                  ActivationPolicy policy = ActivationPolicy::Regular) {
        RunningApplication application = FakeWorkspace::application(
            pid, QStringLiteral("org.example.") + key, key.toUpper(), at(launchHour), policy);
        application.executableURL = QUrl::fromLocalFile(QStringLiteral("/usr/bin/") + key);
        application.bundleURL = QUrl::fromLocalFile(
            QStringLiteral("/usr/share/applications/org.example.%1.desktop").arg(key));
        return application;
    }

    Monitor& start(const QList<RunningApplication>& running) {
        workspace.setRunningApplications(running);
        monitor = std::make_unique<Monitor>(workspace, preferences, clock);
        settle();
        return *monitor;
    }

    // Lets the queued publication of every message sent so far run.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    static QStringList names(const QList<TrackedApp>& records) {
        QStringList result;
        for (const TrackedApp& record : records) {
            result.append(record.name);
        }
        return result;
    }
};
