#include "common/AppIcon.h"
#include "common/BundleInfo.h"
#include "common/FreedMemory.h"
#include "common/RuntimeFolder.h"
#include "common/Symbols.h"
#include "common/Translations.h"
#include "platform/CompositorProbeFactory.h"
#include "platform/DesktopIconTheme.h"
#include "platform/WorkspaceFactory.h"
#include "platform/kde/KWinPanelPlacement.h"
#include "platform/kde/KdeWorkspace.h"
#include "platform/linux/FileManagerReveal.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/SessionMembership.h"
#include "platform/linux/SystemdServiceHandover.h"
#include "platform/wayland/SwayPanelPlacement.h"
#include "platform/wayland/SwaySocketLocator.h"
#include "platform/x11/X11TrayPanel.h"
#include "platform/x11/XcbConnection.h"
#include "scripting/ScriptingAdaptor.h"
#include "services/HistoryJournal.h"
#include "services/Log.h"
#include "shell/ApplicationModule.h"
#include "shell/QuorvaneApp.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"
#include "shell/tray/TrayPresence.h"
#include "tracking/Monitor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>
#include <QWidget>

#include <memory>

#include <cstdio>

#include <unistd.h>

namespace {
// The journal of this login session and day, with what a run of it that died left put back.
std::unique_ptr<HistoryJournal> startHistoryJournal(QuorvaneApp& app) {
    QString error;
    const QString folder = RuntimeFolder::keptFolder(QStringLiteral("quorvane"), &error);
    if (folder.isEmpty()) {
        logError(QStringLiteral("No folder for the history journal: %1").arg(error));
        return nullptr;
    }
    HistoryJournal::Stamp stamp{
        SessionMembership::sessionIdentifier(ProcReader(), ::getpid(), qgetenv("XDG_SESSION_ID")),
        app.clock().now().toLocalTime().date()};
    auto journal = std::make_unique<HistoryJournal>(folder, std::move(stamp));
    journal->restoreAndFollow(app.monitor());
    return journal;
}
}  // namespace

// The tray application itself, loaded by the executable only when no command was given.
extern "C" QUORVANE_APPLICATION_EXPORT int quorvaneApplicationMain(int argc, char* argv[]) {
    // Qt 6.6 and later follow a Wayland compositor that restarts instead of ending the process;
    // earlier versions ignore this and end with status 1, after which the crash journal gives
    // the next start the history back.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_RECONNECT")) {
        qputenv("QT_WAYLAND_RECONNECT", "1");
    }
    QApplication application(argc, argv);
    Translations::install(application);
    QApplication::setApplicationName(BundleInfo::applicationName());
    QApplication::setOrganizationDomain(QStringLiteral("quorvane.org"));
    QApplication::setDesktopFileName(QLatin1String(BundleInfo::kIdentifier));
    // Without a desktop-specific platform theme Qt would look for icons in hicolor alone.
    useDesktopIconTheme();
    QApplication::setWindowIcon(AppIcon::icon());
    // Quorvane lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // A logout, `kill` or Ctrl+C quits like the Quit command: without asking, but through the
    // event loop, so everything is taken down in order.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &application,
                     &QCoreApplication::quit);

    // Launched at login by a session that runs autostart entries as systemd units: the user
    // unit runs Quorvane instead, and restarts it if it dies. Before the instance is claimed,
    // so that the unit's Quorvane is the first.
    if (SystemdServiceHandover::startedFromAutostart(
            ProcReader().cgroupPath(::getpid()).value_or(QString())) &&
        SystemdServiceHandover::startUnit(QDBusConnection::sessionBus())) {
        return 0;
    }

    // One instance per session, settled before any tracking starts: a second start hands over
    // to the first, which opens its panel.
    SingleInstance instance(QDBusConnection::sessionBus());
    switch (instance.claim()) {
        case SingleInstance::Outcome::Primary:
            break;
        case SingleInstance::Outcome::HandedOver:
        case SingleInstance::Outcome::AlreadyRunning:
            return 0;
        case SingleInstance::Outcome::Failed:
            return 1;
    }

    // In the tray before the first look at the desktop's windows and processes, which takes
    // longer: the generic application icon stands until the application in front is known.
    auto trayPresence = std::make_unique<TrayPresence>(QDBusConnection::sessionBus());
    trayPresence->setIcon(Symbols::icon(QStringLiteral("app")));
    trayPresence->setToolTip(BundleInfo::applicationName());

    QString error;
    std::unique_ptr<Workspace> workspace = createWorkspace(error);
    if (!workspace) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    QuorvaneApp::Parts parts;
    parts.workspace = std::move(workspace);
    parts.compositor = createCompositorProbe();
    parts.statusItem = [&trayPresence](QuorvaneApp&) { return std::move(trayPresence); };
    parts.trayPanel = []() -> std::optional<QRect> {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            return std::nullopt;
        }
        XcbConnection connection;
        return trayPanelGeometry(connection);
    };
    // sway places every window itself and has no parent for the panel's popup: its IPC does both.
    std::shared_ptr<SwayPanelPlacement> swayPlacement;
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        const QString swaySocket =
            SwaySocketLocator::find(QProcessEnvironment::systemEnvironment());
        if (!swaySocket.isEmpty()) {
            swayPlacement = std::make_shared<SwayPanelPlacement>(swaySocket);
        }
    }
    if (swayPlacement && swayPlacement->isConnected()) {
        parts.trayPanel = [swayPlacement] { return swayPlacement->barBand(); };
        parts.placePanel = [swayPlacement](const QWidget& window, const QRect& geometry) {
            swayPlacement->place(window.windowTitle(), geometry);
        };
    }
    // KWin, too, decides where windows go: a small script of ours moves the panel there.
    if (QGuiApplication::platformName() == QLatin1String("wayland") &&
        qobject_cast<KdeWorkspace*>(parts.workspace.get())) {
        auto kwinPlacement = std::make_shared<KWinPanelPlacement>(QDBusConnection::sessionBus());
        parts.placePanel = [kwinPlacement](const QWidget& window, const QRect& geometry) {
            kwinPlacement->place(window.windowTitle(), geometry);
        };
    }
    parts.revealFile = [](const QString& path) {
        FileManagerReveal().reveal({QUrl::fromLocalFile(path)});
    };
    QuorvaneApp app(std::move(parts));
    std::unique_ptr<HistoryJournal> journal = startHistoryJournal(app);
    QObject::connect(&instance, &SingleInstance::showPanelRequested, &app, &QuorvaneApp::showPanel);
    // Scripts and status bars read and drive the history through the instance's interface.
    instance.adaptor()->attachMonitor(app.monitor());
    // The start-up's transient allocations (every desktop entry, process and icon read) are
    // over once the first events are handled.
    QTimer::singleShot(0, &app, &releaseFreedMemory);
    const int status = QApplication::exec();
    // Every way out of the event loop is a quit someone asked for (the Quit command, SIGTERM,
    // SIGHUP at the session's end): the next start begins a new history.
    if (journal) {
        journal->discard();
    }
    return status;
}
