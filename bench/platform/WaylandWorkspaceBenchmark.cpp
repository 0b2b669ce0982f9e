// The Wayland workspace on a real headless sway with 20 foot windows (a foot process each, so 20
// applications; more would only weigh on the machine, the scan cost is ProcScanBench's). Run it
// inside the headless sway:
//
//   scripts/headless-sway.sh -- build/bench/platform/bench_platform_wayland_workspace
//
// activationLatency: the benchmark asks sway over its IPC to focus a window. request_to_published
// runs from writing that command to Monitor publishing the new frontmost record; the figure of
// interest, reply_to_published, starts when sway's reply to the command has arrived, which sway
// sends in the same turn as the toplevel events, so it is our own part after the compositor's
// event. Manual time per iteration is the first; medians are counters.
// idleWakeups: 60 s with nothing happening, as for X11.
#include "BenchmarkMain.h"
#include "WorkspaceMeasures.h"
#include "common/Clock.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandWorkspace.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr int kApplications = 20;

// A blocking sway IPC client of the benchmark's own.
class SwayCommands {
public:
    bool connect() {
        m_socket.connectToServer(qEnvironmentVariable("SWAYSOCK"));
        return m_socket.waitForConnected(5000);
    }
    void send(quint32 type, const QByteArray& payload) {
        QByteArray message("i3-ipc");
        const auto length = quint32(payload.size());
        message.append(reinterpret_cast<const char*>(&length), sizeof(length));
        message.append(reinterpret_cast<const char*>(&type), sizeof(type));
        m_socket.write(message + payload);
        m_socket.flush();
    }
    QByteArray reply() {
        while (m_socket.bytesAvailable() < 14 && m_socket.waitForReadyRead(5000)) {
        }
        const QByteArray header = m_socket.read(14);
        quint32 length = 0;
        if (header.size() == 14) {
            std::memcpy(&length, header.constData() + 6, sizeof(length));
        }
        while (m_socket.bytesAvailable() < length && m_socket.waitForReadyRead(5000)) {
        }
        return m_socket.read(length);
    }

private:
    QLocalSocket m_socket;
};

// sway's container id of each pid's window.
void findContainers(const QJsonObject& node, QHash<qint32, qint64>& into) {
    if (node.contains(QLatin1String("pid"))) {
        into.insert(node.value(QLatin1String("pid")).toInt(),
                    node.value(QLatin1String("id")).toInteger());
    }
    for (const auto* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            findContainers(child.toObject(), into);
        }
    }
}

struct Desktop {
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> clients;
    std::vector<qint32> pids;
    std::vector<qint64> containers;
    SwayCommands sway;
    std::unique_ptr<WaylandWorkspace> workspace;
    SystemClock clock;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Monitor> monitor;

    bool start() {
        for (int i = 0; i < kApplications; ++i) {
            auto client = std::make_unique<QProcess>();
            client->setStandardErrorFile(QProcess::nullDevice());
            client->start(QStringLiteral("foot"),
                          {QStringLiteral("--app-id=bench%1").arg(i), QStringLiteral("sleep"),
                           QStringLiteral("3600")});
            if (!client->waitForStarted(10000)) {
                return false;
            }
            pids.push_back(qint32(client->processId()));
            clients.push_back(std::move(client));
        }
        if (!sway.connect()) {
            return false;
        }
        // Every window mapped: sway's tree names each pid.
        QHash<qint32, qint64> found;
        for (int attempt = 0; attempt < 200 && found.size() < kApplications; ++attempt) {
            sway.send(4, {});
            found.clear();
            findContainers(QJsonDocument::fromJson(sway.reply()).object(), found);
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        for (const qint32 pid : pids) {
            if (!found.contains(pid)) {
                return false;
            }
            containers.push_back(found.value(pid));
        }
        auto connection = std::make_unique<WaylandConnection>();
        if (!WaylandWorkspace::canTrack(*connection)) {
            return false;
        }
        workspace = std::make_unique<WaylandWorkspace>(std::move(connection),
                                                       qEnvironmentVariable("SWAYSOCK"));
        preferences =
            std::make_unique<Preferences>(folder.filePath(QStringLiteral("quorvane.conf")));
        monitor = std::make_unique<Monitor>(*workspace, *preferences, clock);
        return workspace->runningApplications().size() >= kApplications;
    }

    ~Desktop() {
        for (const auto& client : clients) {
            client->kill();
            client->waitForFinished(5000);
        }
    }
};

Desktop* desktop = nullptr;

void activationLatency(benchmark::State& state) {
    std::vector<double> total;
    std::vector<double> afterReply;
    int next = 0;
    for (auto _ : state) {
        const int index = next++ % kApplications;
        const auto begin = std::chrono::steady_clock::now();
        desktop->sway.send(
            0,
            QStringLiteral("[con_id=%1] focus").arg(desktop->containers[size_t(index)]).toUtf8());
        desktop->sway.reply();
        const auto replied = std::chrono::steady_clock::now();
        if (!WorkspaceMeasures::waitForFrontmost(*desktop->monitor,
                                                 QString::number(desktop->pids[size_t(index)]))) {
            state.SkipWithError("the frontmost record was not published");
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        const std::chrono::duration<double> elapsed = end - begin;
        state.SetIterationTime(elapsed.count());
        total.push_back(elapsed.count() * 1e6);
        afterReply.push_back(std::chrono::duration<double>(end - replied).count() * 1e6);
    }
    WorkspaceMeasures::reportSpread(state, total, "request_to_published_");
    WorkspaceMeasures::reportSpread(state, afterReply, "reply_to_published_");
    state.counters["applications"] = double(desktop->workspace->runningApplications().size());
}
}  // namespace

BENCHMARK(activationLatency)
    ->UseManualTime()
    ->Iterations(300)
    ->Repetitions(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(WorkspaceMeasures::idleWakeups)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        std::fprintf(stderr, "run inside scripts/headless-sway.sh --\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No desktop entries at all: the system's foot.desktop would make the 20 terminals one
    // application, and a switch between them no change of the frontmost record.
    QTemporaryDir noEntries;
    qputenv("XDG_DATA_DIRS", QFile::encodeName(noEntries.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(noEntries.path()));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    std::unique_ptr<Desktop> setup;
    return runBenchmarks(
        argc, argv,
        [&setup] {
            setup = std::make_unique<Desktop>();
            if (!setup->start()) {
                std::fprintf(stderr, "cannot bring up %d applications\n", kApplications);
                setup.reset();
                return false;
            }
            desktop = setup.get();
            return true;
        },
        [&setup] {
            desktop = nullptr;
            setup.reset();
        });
}
