#pragma once

#include "FakeWorkspace.h"

#include <QIcon>
#include <QPixmap>

// `count` running applications as the in-process benchmarks feed them to the monitor: pids from
// 1000, bundle identifiers org.example.AppN, an icon each and launch times a second apart.
inline QList<RunningApplication> benchApplications(int count) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::darkCyan);
    const QIcon icon(pixmap);
    const QDateTime morning(QDate(2026, 12, 16), QTime(6, 0), Qt::UTC);
    QList<RunningApplication> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        RunningApplication application =
            FakeWorkspace::application(1000 + i, QStringLiteral("org.example.App%1").arg(i),
                                       QStringLiteral("App %1").arg(i), morning.addSecs(i));
        application.executableURL = QUrl::fromLocalFile(QStringLiteral("/usr/bin/app%1").arg(i));
        application.icon = icon;
        result.append(application);
    }
    return result;
}
