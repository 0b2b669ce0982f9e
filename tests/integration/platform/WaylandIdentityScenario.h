#pragma once

#include "ApplicationFolders.h"
#include "HistorySummary.h"
#include "ManualClock.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"
#include "tracking/Workspace.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>
#include <memory>

// One scenario every Wayland session runs on its real compositor, as programs really behave:
// a program with a desktop entry of its own (a copy of the test window, "qv-program") whose
// windows each carry another application's app id, one of them running before Quorvane starts,
// two opened together later, one of those saving its state for a second after its window
// closed; and a client of Quorvane's own (a program matched to Quorvane's entry) running from
// before. Each is recorded once, under its window's name; the lingering one stops as soon as its
// process ends; neither the program's entry nor Quorvane shows up.
namespace WaylandIdentityScenario {
struct Session {
    std::function<std::unique_ptr<Workspace>()> makeWorkspace;
    // A window of `program` with this app id and title, that lingers `lingerMs` after its window
    // closed; its pid once the compositor shows the window, -1 when it did not.
    std::function<qint32(const QString& program, const QString& appId, const QString& title,
                         int lingerMs)>
        startWindow;
    // A windowless program; its pid once it runs.
    std::function<qint32(const QString& program, const QStringList& arguments)> start;
    std::function<bool(const QString& title)> focus;
    // Closes the window as its close button would.
    std::function<bool(const QString& title)> close;
};

struct Programs {
    QString program;    // runs the test windows, named by an entry of its own
    QString ownClient;  // stands for Quorvane's command-line client
};

// Copies the test window and sleep under the scenario's names into the data home's bin folder and
// writes their entries. The app ids come from WaylandSessionTests::writeApplications().
inline std::optional<Programs> install(const QString& testWindow) {
    const QString bin =
        QDir(qEnvironmentVariable("XDG_DATA_HOME")).absoluteFilePath(QStringLiteral("../bin"));
    QDir().mkpath(bin);
    Programs programs{bin + QStringLiteral("/qv-program"), bin + QStringLiteral("/qv-own-client")};
    for (const auto& [from, to] : {std::pair{testWindow, programs.program},
                                   std::pair{QStringLiteral("/bin/sleep"), programs.ownClient}}) {
        QFile::remove(to);
        if (!QFile::copy(from, to) ||
            !QFile::setPermissions(to, QFile::ReadOwner | QFile::ExeOwner)) {
            return std::nullopt;
        }
    }
    if (!ApplicationFolders::writeEntry(
            QStringLiteral("qv-program"),
            QStringLiteral("Name=Test Program\nExec=%1 qv-program Program\n")
                .arg(programs.program)) ||
        !ApplicationFolders::writeEntry(
            QStringLiteral("org.quorvane.Quorvane"),
            QStringLiteral("Name=Quorvane\nExec=%1 600\n").arg(programs.ownClient))) {
        return std::nullopt;
    }
    return programs;
}

// Gone, or a zombie its parent has not reaped yet.
inline bool hasEnded(qint32 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return !status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ");
}

inline QString frontKey(const Monitor& monitor) {
    return monitor.frontmostApp() ? monitor.frontmostApp()->stableKey : QString();
}

// Fails the running test where a step does not hold.
inline void run(Session& session, const Programs& programs) {
    const QString notes = QStringLiteral("qv.test.Notes");
    const qint32 early = session.startWindow(programs.program, notes, QStringLiteral("Early"), 0);
    const qint32 client = session.start(programs.ownClient, {QStringLiteral("600")});
    QVERIFY(early > 0 && client > 0);

    const auto workspace = session.makeWorkspace();
    QVERIFY(workspace);
    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/identities.conf"));
    ManualClock clock;
    Monitor monitor(*workspace, preferences, clock);
    // Named by its window as soon as the compositor's first report is in.
    QTRY_COMPARE_WITH_TIMEOUT(historySummary(monitor, QStringLiteral("qv")), QStringList{notes},
                              10000);

    const qint32 viewer = session.startWindow(programs.program, QStringLiteral("qv.test.Viewer"),
                                              QStringLiteral("Lingering"), 1000);
    const qint32 editor = session.startWindow(programs.program, QStringLiteral("QvEditor"),
                                              QStringLiteral("Later"), 0);
    QVERIFY(viewer > 0 && editor > 0);
    for (const auto& [title, key] :
         {std::pair{QStringLiteral("Early"), notes},
          std::pair{QStringLiteral("Lingering"), QStringLiteral("qv.test.Viewer")},
          std::pair{QStringLiteral("Later"), QStringLiteral("qv.test.Editor")}}) {
        QVERIFY(session.focus(title));
        QTRY_COMPARE_WITH_TIMEOUT(frontKey(monitor), key, 10000);
    }
    const QStringList all{notes, QStringLiteral("qv.test.Viewer"),
                          QStringLiteral("qv.test.Editor")};
    QCOMPARE(historySummary(monitor, QStringLiteral("qv")), all);

    // The window closed, the process goes on for a second: still running, then stopped as soon
    // as it ended.
    QVERIFY(session.close(QStringLiteral("Lingering")));
    QCOMPARE(historySummary(monitor, QStringLiteral("qv")), all);
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(viewer), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(historySummary(monitor, QStringLiteral("qv")),
                              (QStringList{notes, QStringLiteral("qv.test.Viewer stopped"),
                                           QStringLiteral("qv.test.Editor")}),
                              1000);

    for (const TrackedApp& record : monitor.processes()) {
        QVERIFY2(record.stableKey != QStringLiteral("qv-program") &&
                     record.bundleIdentifier != QStringLiteral("org.quorvane.Quorvane") &&
                     record.stableKey != QString::number(client),
                 qPrintable(record.stableKey));
    }
}
}  // namespace WaylandIdentityScenario
