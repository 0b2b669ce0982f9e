#pragma once

#include "SwayTestClients.h"

#include <QString>
#include <QStringList>

#include <optional>

// The clients one test starts on the headless KWin of headless-kwin.sh: small Wayland windows
// with chosen app ids and titles (foot 1.13, which the sway tests use, dies of SIGFPE on KWin's
// virtual output), xterm on Xwayland. KWin's own interfaces tell when a window is
// there (its window runner finds it by title) and switch the focus (its Walk Through Windows
// shortcut, or the runner's activation of one window). Everything still running is stopped and
// reaped by stopAll() and the destructor.
class KWinTestClients {
public:
    // A Wayland window; its pid once KWin shows it, -1 when it did not within 10 s.
    qint32 startWindow(const QString& appId, const QString& title);
    // The same from `program`, a copy of the test window, going on for `lingerMs` after its
    // window closed.
    qint32 startWindow(const QString& program, const QString& appId, const QString& title,
                       int lingerMs);
    // An xterm of this class and title on Xwayland, as startWindow.
    qint32 startXterm(const QString& wmClass, const QString& title);
    // A windowless program; its pid once it runs.
    qint32 start(const QString& program, const QStringList& arguments) {
        return m_processes.start(program, arguments);
    }
    void stopAll() { m_processes.stopAll(); }

    // KWin's id of the window with exactly this title, when it manages one.
    static std::optional<QString> windowWithTitle(const QString& title);
    // Activates the window with this title, as choosing it in KRunner does.
    static bool activate(const QString& title);
    // Closes the window with this title, as its close button does.
    static bool close(const QString& title);
    // Switches to the window that was in front before, as Alt+Tab does.
    static bool walkThroughWindows();
    // Loads a KWin script of the test's own under this name and runs it; false when KWin did
    // not. unloadScript takes it away again.
    static bool runScript(const QString& path, const QString& name);
    static bool unloadScript(const QString& name);

private:
    // One of the window runner's actions (0 activate, 1 close) on the window with this title.
    static bool runOnWindow(int action, const QString& title);
    qint32 startAndWaitForWindow(const QString& program, const QStringList& arguments,
                                 const QString& title);

    // Started and stopped as the sway tests do theirs.
    SwayTestClients m_processes;
};
