#pragma once

#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A monitor over a scripted workspace, a settings file of its own and a manual clock.
struct MonitorFixture {
    QTemporaryDir folder;
    FakeWorkspace workspace;
    ManualClock clock;
    Preferences preferences{folder.filePath(QStringLiteral("quorvane.conf"))};
    std::unique_ptr<Monitor> monitor;

    static QDateTime at(int hour, int minute = 0) {
        return QDateTime(QDate(2026, 12, 16), QTime(hour, minute), Qt::UTC);
    }

    Monitor& start() {
        monitor = std::make_unique<Monitor>(workspace, preferences, clock);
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
