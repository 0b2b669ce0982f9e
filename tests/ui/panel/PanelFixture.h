#pragma once

#include "MonitorFixture.h"

// The tracking tests' monitor fixture, with applications that carry the URLs the panel acts on
// and a start from a given running list.
struct PanelFixture : MonitorFixture {
    // "a" -> pid, org.example.a, name "A", /usr/bin/a, a desktop entry, launched at the hour.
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
        MonitorFixture::start();
        settle();
        return *monitor;
    }
};
