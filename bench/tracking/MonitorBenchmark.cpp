// What one activation costs from the workspace's announcement to the published state, and what
// filling the history at start costs, for histories of growing size.
#include "BenchApplications.h"
#include "BenchmarkMain.h"
#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
struct Setup {
    QTemporaryDir folder;
    FakeWorkspace workspace;
    ManualClock clock;
    Preferences preferences{folder.filePath(QStringLiteral("quorvane.conf"))};
};

void activation(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Setup setup;
    setup.workspace.setRunningApplications(benchApplications(count));
    Monitor monitor(setup.workspace, setup.preferences, setup.clock);
    QCoreApplication::sendPostedEvents();

    // Activating the least recent record each time moves it across the whole history, and
    // changes both the frontmost record and the list, so every publication really assigns.
    qint64 messages = 0;
    for (auto _ : state) {
        const qint32 pid = monitor.processes().first().stableKey.mid(15).toInt() + 1000;
        setup.workspace.activate(pid);
        QCoreApplication::sendPostedEvents();
        ++messages;
    }
    if (monitor.publishedProcesses().size() != count) {
        state.SkipWithError("the published list lost records");
    }
    state.SetItemsProcessed(messages);
    state.counters["records"] = count;
}

// A recomputation (after a filter change or an exclusion) builds the visible list anew.
void update(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Setup setup;
    setup.workspace.setRunningApplications(benchApplications(count));
    Monitor monitor(setup.workspace, setup.preferences, setup.clock);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        monitor.send({Monitor::StatusType::Update, {}});
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["records"] = count;
}

void firstPopulation(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Setup setup;
    setup.workspace.setRunningApplications(benchApplications(count));
    setup.workspace.setFrontmost(1000 + count / 2);
    for (auto _ : state) {
        Monitor monitor(setup.workspace, setup.preferences, setup.clock);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(monitor.publishedProcesses().size());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["records"] = count;
}
}  // namespace

BENCHMARK(activation)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(update)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(firstPopulation)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
