#include "platform/WorkspaceFactory.h"

#include "platform/gnome/GnomeWorkspace.h"
#include "platform/kde/KdeWorkspace.h"
#include "platform/wayland/SwaySocketLocator.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandWorkspace.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbConnection.h"
#include "services/Log.h"

#include <QDBusConnection>

#include <cstdio>

namespace {
// What a desktop whose own window list is not read yet lacks, or nothing for any other desktop.
QString missingBackend(const QProcessEnvironment& environment) {
    const QStringList desktops =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    if (desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive)) {
        return QStringLiteral(
            "GNOME Wayland session: GNOME Shell lists its windows to no other application, and "
            "Quorvane's GNOME Shell extension cannot be reached (no session bus); only "
            "applications with Xwayland windows are seen");
    }
    if (desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive)) {
        return QStringLiteral(
            "KDE Wayland session: KWin does not run Quorvane's KWin script (org.kde.KWin does not "
            "answer on the session bus, or refused it); only applications with Xwayland windows "
            "are seen");
    }
    return {};
}
bool isDesktop(const QProcessEnvironment& environment, const QString& name) {
    return environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
        .split(u':', Qt::SkipEmptyParts)
        .contains(name, Qt::CaseInsensitive);
}

// Plasma's Wayland session, where KWin answers on the session bus and runs our script.
std::unique_ptr<Workspace> kdeWorkspace() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!KdeWorkspace::canTrack(bus)) {
        return nullptr;
    }
    auto workspace = std::make_unique<KdeWorkspace>(bus);
    if (!workspace->isTracking()) {
        logError(QStringLiteral("KWin did not run Quorvane's script: %1").arg(workspace->error()));
        return nullptr;
    }
    return workspace;
}

// GNOME Shell's Wayland session: our Shell extension when it runs, Xwayland's windows while it
// does not; nothing at all without either.
std::unique_ptr<Workspace> gnomeWorkspace(const QProcessEnvironment& environment) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return nullptr;
    }
    auto workspace = std::make_unique<GnomeWorkspace>(
        bus, environment.value(QStringLiteral("DISPLAY")).toLocal8Bit());
    if (!workspace->isExtensionAvailable() && !workspace->isReadingXwayland()) {
        return nullptr;
    }
    return workspace;
}
}  // namespace

std::unique_ptr<Workspace> createWorkspace(QString& error, const QProcessEnvironment& environment) {
    const QByteArray socket = WaylandConnection::socketPath(environment);
    const bool wayland =
        !socket.isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    if (!socket.isEmpty()) {
        auto connection = std::make_unique<WaylandConnection>(socket);
        if (WaylandWorkspace::canTrack(*connection)) {
            return std::make_unique<WaylandWorkspace>(std::move(connection),
                                                      SwaySocketLocator::find(environment));
        }
    }
    if (!socket.isEmpty() && isDesktop(environment, QStringLiteral("GNOME"))) {
        if (auto workspace = gnomeWorkspace(environment)) {
            return workspace;
        }
    }
    if (!socket.isEmpty() && isDesktop(environment, QStringLiteral("KDE"))) {
        if (auto workspace = kdeWorkspace()) {
            return workspace;
        }
    }
    const QString missing = wayland ? missingBackend(environment) : QString();
    const QString display = environment.value(QStringLiteral("DISPLAY"));
    if (display.isEmpty()) {
        error = wayland ? QStringLiteral(
                              "Quorvane needs Xwayland on this Wayland session, and "
                              "no X display is set (DISPLAY is empty).")
                        : QStringLiteral(
                              "Quorvane needs a graphical session: no X display is "
                              "set (DISPLAY is empty).");
        if (!missing.isEmpty()) {
            error = missing.section(u':', 0, 0) + QStringLiteral(": ") + error;
        }
        return nullptr;
    }
    auto connection = std::make_unique<XcbConnection>(display.toLocal8Bit());
    if (!connection->isAlive()) {
        error = QStringLiteral("Quorvane cannot reach the X display \"%1\".").arg(display);
        return nullptr;
    }
    if (!missing.isEmpty()) {
        logInfo(missing);
        std::fprintf(stderr, "%s\n", qPrintable(missing));
    } else if (wayland) {
        logInfo(
            QStringLiteral("Wayland session: only applications with Xwayland windows are "
                           "seen"));
    }
    return std::make_unique<X11Workspace>(std::move(connection));
}
