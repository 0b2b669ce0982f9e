#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The clients one test starts on the headless sway of headless-sway.sh: foot windows with
// chosen app ids (or a copy of foot under another name), xterm on Xwayland; focus and close
// through swaymsg. Everything still running is stopped and reaped by stopAll() and the
// destructor.
class SwayTestClients {
public:
    SwayTestClients() = default;
    ~SwayTestClients();
    SwayTestClients(const SwayTestClients&) = delete;
    SwayTestClients& operator=(const SwayTestClients&) = delete;

    // A foot window with this app id; its pid once sway shows the window, -1 when it did not
    // within 10 s.
    qint32 startFoot(const QString& appId, const QString& program = QStringLiteral("foot"));
    // A window of the Wayland test window program (or a copy of it) with this app id and title,
    // going on for `lingerMs` after its window closed; as startFoot.
    qint32 startTestWindow(const QString& program, const QString& appId, const QString& title,
                           int lingerMs = 0);
    // An xterm of this class on Xwayland, as startFoot.
    qint32 startXterm(const QString& wmClass);
    // Any program with the environment given; returns once it runs (-1 when it did not).
    qint32 start(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Terminates one of the processes started here and reaps it; false when it is none of them
    // or did not end within 5 s.
    bool stop(qint32 pid);
    void stopAll();

    // swaymsg with sway's criteria, e.g. focus("[app_id=\"x\"]"); true when sway did it.
    static bool command(const QString& criteria, const QString& command);
    // Whether sway's tree shows a window of this pid.
    static bool showsWindowOf(qint32 pid);

private:
    qint32 startAndWaitForWindow(const QString& program, const QStringList& arguments);

    std::vector<std::unique_ptr<QProcess>> m_processes;
};
