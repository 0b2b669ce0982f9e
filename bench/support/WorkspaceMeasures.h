#pragma once

#include "platform/linux/LinuxApplications.h"
#include "tracking/Monitor.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <unistd.h>

// What the workspace benchmarks of every display system measure alike.
namespace WorkspaceMeasures {

// Runs the event loop until `monitor` publishes the record of `stableKey` as frontmost (or 5 s
// pass); whether it did.
inline bool waitForFrontmost(Monitor& monitor, const QString& stableKey) {
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto connection = QObject::connect(&monitor, &Monitor::frontmostAppChanged, &loop, [&] {
        const auto& front = monitor.frontmostApp();
        if (front && front->stableKey == stableKey) {
            loop.quit();
        }
    });
    guard.start(5000);
    loop.exec();
    QObject::disconnect(connection);
    const auto& front = monitor.frontmostApp();
    return front && front->stableKey == stableKey;
}

// Median, 90th percentile and maximum of the samples, as counters (the library computes a
// median only across repetitions).
inline void reportSpread(benchmark::State& state, std::vector<double> microseconds,
                         const std::string& prefix = {}) {
    std::sort(microseconds.begin(), microseconds.end());
    if (microseconds.empty()) {
        return;
    }
    state.counters[prefix + "median_us"] = microseconds[microseconds.size() / 2];
    state.counters[prefix + "p90_us"] = microseconds[microseconds.size() * 9 / 10];
    state.counters[prefix + "max_us"] = microseconds.back();
}

struct Usage {
    qint64 voluntarySwitches = 0;    // the process went to sleep: its wake-ups
    qint64 involuntarySwitches = 0;  // preempted while running
    qint64 ticks = 0;                // user + system CPU time
};

inline Usage usage() {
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

// 60 s with nothing happening: context switches and CPU time of this process.
inline void idleWakeups(benchmark::State& state) {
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
        // Nothing looks at /proc on a timer: an idle minute has no rescan to account for.
        state.counters["rescans_expected"] = 0.0;
    }
}

}  // namespace WorkspaceMeasures
