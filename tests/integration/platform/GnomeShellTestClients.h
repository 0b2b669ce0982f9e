#pragma once

#include "SwayTestClients.h"

#include <QString>
#include <QStringList>

#include <optional>

// The clients one test starts on the headless GNOME Shell of headless-gnome-shell.sh: small
// Wayland windows with chosen app ids and titles, xterm on Xwayland. Quorvane's extension finds a
// window by its title and moves the focus (its test-only FindWindow and ActivateWindow, which the
// script's Shell has); like everything of the extension they answer only the owner of Quorvane's
// bus name, which the test process takes with actAsQuorvane(). Everything still running is stopped
// and reaped by stopAll() and the destructor.
class GnomeShellTestClients {
public:
    // A Wayland window; its pid once the Shell lists it, -1 when it did not within 10 s.
    qint32 startWindow(const QString& appId, const QString& title);
    // The same from `program`, a copy of the test window, going on for `lingerMs` after its
    // window closed.
    qint32 startWindow(const QString& program, const QString& appId, const QString& title,
                       int lingerMs);
    // An xterm of this class and title on Xwayland, as startWindow.
    qint32 startXterm(const QString& wmClass, const QString& title);
    // Stops one client (as quitting it would close its window), and waits until it is gone.
    bool stop(qint32 pid) { return m_processes.stop(pid); }
    // A windowless program; its pid once it runs.
    qint32 start(const QString& program, const QStringList& arguments) {
        return m_processes.start(program, arguments);
    }
    void stopAll() { m_processes.stopAll(); }

    // Owns Quorvane's bus name on this process's session connection, as Quorvane does while it
    // runs: the extension answers that connection alone. False when another one owns it.
    static bool actAsQuorvane();
    // The Shell's id of the window with exactly this title, when there is one.
    static std::optional<quint64> windowWithTitle(const QString& title);
    // Gives the window with this title the focus, as clicking it would.
    static bool activate(const QString& title);
    // Closes the window with this title, as its close button does.
    static bool close(const QString& title);

private:
    qint32 startAndWaitForWindow(const QString& program, const QStringList& arguments,
                                 const QString& title);

    SwayTestClients m_processes;
};
