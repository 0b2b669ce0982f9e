#include "X11TestClients.h"

#include <QtTest>

X11TestClients::~X11TestClients() {
    stopAll();
}

QString X11TestClients::helperPath() {
    return QStringLiteral(QUORVANE_X11_TEST_WINDOW);
}

X11TestClients::Client X11TestClients::startHelper(const QStringList& arguments, int windows,
                                                   const QString& program,
                                                   const QProcessEnvironment& environment) {
    Client client = start(
        program, arguments + QStringList{QStringLiteral("--windows"), QString::number(windows)},
        environment);
    if (client.pid < 0) {
        return client;
    }
    QByteArray output;
    // The helper prints each window id once the server has made the window.
    while (output.count('\n') < windows && client.process->waitForReadyRead(10000)) {
        output += client.process->readAllStandardOutput();
    }
    for (const QByteArray& line : output.trimmed().split('\n')) {
        bool ok = false;
        const xcb_window_t id = line.trimmed().toUInt(&ok, 16);
        if (ok) {
            client.windows.append(id);
        }
    }
    if (client.windows.size() != windows) {
        qWarning() << "the test window helper did not map its windows:"
                   << client.process->readAllStandardError();
        client.pid = -1;
    }
    return client;
}

X11TestClients::Client X11TestClients::start(const QString& program, const QStringList& arguments,
                                             const QProcessEnvironment& environment) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(program, arguments);
    Client client;
    client.process = process.get();
    if (process->waitForStarted(10000)) {
        client.pid = qint32(process->processId());
    } else {
        qWarning() << "cannot start" << program << process->errorString();
    }
    m_processes.push_back(std::move(process));
    return client;
}

void X11TestClients::stop(const Client& client) {
    if (client.process && client.process->state() != QProcess::NotRunning) {
        client.process->terminate();
        if (!client.process->waitForFinished(5000)) {
            client.process->kill();
            client.process->waitForFinished(5000);
        }
    }
}

void X11TestClients::stopAll() {
    for (const auto& process : m_processes) {
        stop(Client{process.get(), -1, {}});
    }
    m_processes.clear();
}

bool X11TestClients::activate(xcb_window_t window) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("timeout"), {QStringLiteral("10"), QStringLiteral("xdotool"),
                                              QStringLiteral("windowactivate"),
                                              QStringLiteral("--sync"), QString::number(window)});
    return xdotool.waitForFinished(15000) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}

QByteArray X11TestClients::startServer(const QStringList& extraArguments) {
    // -displayfd 1: the server writes the display number it chose on stdout once it is ready.
    const Client server = start(QStringLiteral("Xvfb"),
                                QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")} +
                                    extraArguments);
    if (server.pid < 0) {
        return {};
    }
    QByteArray output;
    while (!output.endsWith('\n') && server.process->waitForReadyRead(10000)) {
        output += server.process->readAllStandardOutput();
    }
    return output.endsWith('\n') ? ':' + output.trimmed() : QByteArray();
}
