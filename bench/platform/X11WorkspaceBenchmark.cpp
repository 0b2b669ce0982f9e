// The X11 workspace on a real X server with 100 running applications (one x11-test-window
// process each). Run it inside a headless desktop without a window manager, which lets the
// benchmark own the root's _NET_CLIENT_LIST and _NET_ACTIVE_WINDOW:
//
//   scripts/headless-session.sh --wm none -- build/bench/platform/bench_platform_x11_workspace
//
// activationLatency: from the moment _NET_ACTIVE_WINDOW is written to the moment Monitor has
// published the new frontmost record (manual time per iteration; median reported).
// idleWakeups: 60 s with nothing happening; context switches and CPU time of this process, read
// from /proc/self/status and /proc/self/stat before and after. The figure with systemd's unit
// signals alone needs a running `systemd --user`, so it is not measured here.
#include "BenchmarkMain.h"
#include "common/Clock.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbConnection.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {
constexpr int kApplications = 100;

// The root properties a window manager would keep, written by the benchmark itself.
class RootWriter {
public:
    RootWriter() : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_clientList = intern("_NET_CLIENT_LIST");
        m_activeWindow = intern("_NET_ACTIVE_WINDOW");
    }
    ~RootWriter() { xcb_disconnect(m_connection); }

    void setClientList(const std::vector<xcb_window_t>& windows) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_clientList,
                            XCB_ATOM_WINDOW, 32, windows.size(), windows.data());
        xcb_flush(m_connection);
    }
    void setActiveWindow(xcb_window_t window) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_activeWindow,
                            XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t intern(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_clientList = XCB_ATOM_NONE;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
};

// 100 application processes with one window each, listed as managed, a workspace and a monitor.
struct Desktop {
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> clients;
    std::vector<xcb_window_t> windows;
    std::vector<qint32> pids;
    RootWriter root;
    std::unique_ptr<X11Workspace> workspace;
    SystemClock clock;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Monitor> monitor;

    bool start() {
        for (int i = 0; i < kApplications; ++i) {
            auto client = std::make_unique<QProcess>();
            client->start(QStringLiteral(QUORVANE_X11_TEST_WINDOW),
                          {QStringLiteral("--class"), QStringLiteral("bench%1,Bench%1").arg(i)});
            if (!client->waitForStarted(10000) || !client->waitForReadyRead(10000)) {
                return false;
            }
            windows.push_back(client->readLine().trimmed().toUInt(nullptr, 16));
            pids.push_back(qint32(client->processId()));
            clients.push_back(std::move(client));
        }
        root.setClientList(windows);
        auto connection = std::make_unique<XcbConnection>();
        if (!connection->isAlive()) {
            return false;
        }
        workspace = std::make_unique<X11Workspace>(std::move(connection));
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

// Runs the event loop until Monitor publishes the record of `pid` as frontmost (or 5 s pass).
bool waitForFrontmost(qint32 pid) {
    const QString key = QString::number(pid);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto connection =
        QObject::connect(desktop->monitor.get(), &Monitor::frontmostAppChanged, &loop, [&] {
            const auto& front = desktop->monitor->frontmostApp();
            if (front && front->stableKey == key) {
                loop.quit();
            }
        });
    guard.start(5000);
    loop.exec();
    QObject::disconnect(connection);
    const auto& front = desktop->monitor->frontmostApp();
    return front && front->stableKey == key;
}

void activationLatency(benchmark::State& state) {
    std::vector<double> microseconds;
    int next = 0;
    for (auto _ : state) {
        const int index = next++ % kApplications;
        const auto begin = std::chrono::steady_clock::now();
        desktop->root.setActiveWindow(desktop->windows[index]);
        if (!waitForFrontmost(desktop->pids[index])) {
            state.SkipWithError("the frontmost record was not published");
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        const std::chrono::duration<double> elapsed = end - begin;
        state.SetIterationTime(elapsed.count());
        microseconds.push_back(elapsed.count() * 1e6);
    }
    // The goal is stated for the median, which the library computes only across repetitions.
    std::sort(microseconds.begin(), microseconds.end());
    if (!microseconds.empty()) {
        state.counters["median_us"] = microseconds[microseconds.size() / 2];
        state.counters["p90_us"] = microseconds[microseconds.size() * 9 / 10];
        state.counters["max_us"] = microseconds.back();
    }
    state.counters["applications"] = double(desktop->workspace->runningApplications().size());
}

struct Usage {
    qint64 voluntarySwitches = 0;    // the process went to sleep: its wake-ups
    qint64 involuntarySwitches = 0;  // preempted while running
    qint64 ticks = 0;                // user + system CPU time
};

Usage usage() {
    Usage result;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const qint64 value = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            if (line.startsWith("voluntary_ctxt_switches:")) {
                result.voluntarySwitches = value;
            } else if (line.startsWith("nonvoluntary_ctxt_switches:")) {
                result.involuntarySwitches = value;
            }
        }
    }
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // Fields after the command's closing parenthesis; utime and stime are fields 14 and 15.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        result.ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    }
    return result;
}

void idleWakeups(benchmark::State& state) {
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::seconds(60), &loop, &QEventLoop::quit);
        const Usage before = usage();
        loop.exec();
        const Usage after = usage();
        state.counters["voluntary_switches"] =
            double(after.voluntarySwitches - before.voluntarySwitches);
        state.counters["involuntary_switches"] =
            double(after.involuntarySwitches - before.involuntarySwitches);
        state.counters["cpu_ms"] =
            double(after.ticks - before.ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
        state.counters["rescans_expected"] =
            60.0 / std::chrono::duration<double>(LinuxApplications::kRescanInterval).count();
    }
}
}  // namespace

BENCHMARK(activationLatency)
    ->UseManualTime()
    ->Iterations(300)
    ->Repetitions(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(idleWakeups)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "run inside scripts/headless-session.sh --wm none --\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
