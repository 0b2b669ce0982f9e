#include "platform/WorkspaceFactory.h"

#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbConnection.h"
#include "services/Log.h"

std::unique_ptr<Workspace> createWorkspace(QString& error, const QProcessEnvironment& environment) {
    const bool wayland =
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    const QString display = environment.value(QStringLiteral("DISPLAY"));
    if (display.isEmpty()) {
        error = wayland ? QStringLiteral(
                              "Quorvane needs Xwayland on this Wayland session, and "
                              "no X display is set (DISPLAY is empty).")
                        : QStringLiteral(
                              "Quorvane needs a graphical session: no X display is "
                              "set (DISPLAY is empty).");
        return nullptr;
    }
    auto connection = std::make_unique<XcbConnection>(display.toLocal8Bit());
    if (!connection->isAlive()) {
        error = QStringLiteral("Quorvane cannot reach the X display \"%1\".").arg(display);
        return nullptr;
    }
    if (wayland) {
        logInfo(
            QStringLiteral("Wayland session: only applications with Xwayland windows are "
                           "seen"));
    }
    return std::make_unique<X11Workspace>(std::move(connection));
}
