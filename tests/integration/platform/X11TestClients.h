#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

// The X clients one test starts: the x11-test-window helper (or a copy of it under another
// name), real programs such as xterm and xmessage, and window activation through xdotool.
// Everything still running is stopped and reaped by stopAll() and the destructor.
class X11TestClients {
public:
    struct Client {
        QProcess* process = nullptr;
        qint32 pid = -1;
        QList<xcb_window_t> windows;  // known for the helper only
    };

    X11TestClients() = default;
    ~X11TestClients();
    X11TestClients(const X11TestClients&) = delete;
    X11TestClients& operator=(const X11TestClients&) = delete;

    // The helper, or `program` run with the helper's options; returns once its windows are
    // mapped (pid -1 when it failed to start).
    Client startHelper(
        const QStringList& arguments, int windows = 1, const QString& program = helperPath(),
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Any program; returns once it runs.
    Client start(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Ends one client and reaps it.
    static void stop(const Client& client);
    void stopAll();

    // An Xvfb of the test's own (extraArguments such as "-extension X-Resource"), ended and
    // reaped with the other clients; its display name (":N") once it accepts connections, empty
    // when it did not start.
    QByteArray startServer(const QStringList& extraArguments = {});

    // xdotool windowactivate --sync, bounded by a timeout. True when it succeeded.
    static bool activate(xcb_window_t window);

    static QString helperPath();

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
