#include "SwayTestClients.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
bool treeHasPid(const QJsonObject& node, qint32 pid) {
    if (node.value(QLatin1String("pid")).toInt(-1) == pid) {
        return true;
    }
    for (const auto* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (treeHasPid(child.toObject(), pid)) {
                return true;
            }
        }
    }
    return false;
}
}  // namespace

SwayTestClients::~SwayTestClients() {
    stopAll();
}

qint32 SwayTestClients::startFoot(const QString& appId, const QString& program) {
    return startAndWaitForWindow(program, {QStringLiteral("--app-id=") + appId,
                                           QStringLiteral("sleep"), QStringLiteral("600")});
}

qint32 SwayTestClients::startTestWindow(const QString& program, const QString& appId,
                                        const QString& title, int lingerMs) {
    return startAndWaitForWindow(program, {appId, title, QString::number(lingerMs)});
}

qint32 SwayTestClients::startXterm(const QString& wmClass) {
    return startAndWaitForWindow(QStringLiteral("xterm"),
                                 {QStringLiteral("-class"), wmClass, QStringLiteral("-e"),
                                  QStringLiteral("sleep"), QStringLiteral("600")});
}

qint32 SwayTestClients::start(const QString& program, const QStringList& arguments,
                              const QProcessEnvironment& environment) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (!process->waitForStarted(5000)) {
        return -1;
    }
    const auto pid = qint32(process->processId());
    m_processes.push_back(std::move(process));
    return pid;
}

qint32 SwayTestClients::startAndWaitForWindow(const QString& program,
                                              const QStringList& arguments) {
    const qint32 pid = start(program, arguments);
    if (pid < 0 || !QTest::qWaitFor([pid] { return showsWindowOf(pid); }, 10000)) {
        return -1;
    }
    return pid;
}

bool SwayTestClients::stop(qint32 pid) {
    for (const auto& process : m_processes) {
        if (process->processId() == pid && process->state() != QProcess::NotRunning) {
            process->terminate();
            return process->waitForFinished(5000);
        }
    }
    return false;
}

void SwayTestClients::stopAll() {
    for (const auto& process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
    m_processes.clear();
}

bool SwayTestClients::command(const QString& criteria, const QString& command) {
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {criteria + u' ' + command});
    return swaymsg.waitForFinished(5000) && swaymsg.exitStatus() == QProcess::NormalExit &&
           swaymsg.exitCode() == 0;
}

bool SwayTestClients::showsWindowOf(qint32 pid) {
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!swaymsg.waitForFinished(5000)) {
        return false;
    }
    return treeHasPid(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object(), pid);
}
