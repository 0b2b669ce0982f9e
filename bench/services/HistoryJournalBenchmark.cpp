// What the crash journal adds to an activation (the same activations with and without it; the
// difference is the journal's share, its write included) and how large it grows over a day's
// worth of activations. The journal lives where Quorvane puts it: the runtime folder, a tmpfs.
#include "BenchApplications.h"
#include "BenchmarkMain.h"
#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "services/HistoryJournal.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
QString journalParent() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir(runtime).exists() ? runtime : QDir::tempPath();
}

struct Setup {
    explicit Setup(int count, bool journaled) {
        workspace.setRunningApplications(benchApplications(count));
        monitor = std::make_unique<Monitor>(workspace, preferences, clock);
        if (journaled) {
            journal = std::make_unique<HistoryJournal>(
                folder.path(), HistoryJournal::Stamp{QStringLiteral("bench"), QDate(2026, 12, 16)});
            journal->restoreAndFollow(*monitor);
        }
        QCoreApplication::sendPostedEvents();
    }
    // Activates the least recent record, which moves across the whole history, and lets the
    // publication and the journal's write run.
    void activateOldest() {
        const qint32 pid = monitor->processes().first().stableKey.mid(15).toInt() + 1000;
        workspace.activate(pid);
        QCoreApplication::sendPostedEvents();
    }
    QTemporaryDir settings;
    QTemporaryDir folder{journalParent() + QStringLiteral("/quorvane-bench-XXXXXX")};
    FakeWorkspace workspace;
    ManualClock clock;
    Preferences preferences{settings.filePath(QStringLiteral("quorvane.conf"))};
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<HistoryJournal> journal;
};

void activation(benchmark::State& state, bool journaled) {
    const int count = static_cast<int>(state.range(0));
    Setup setup(count, journaled);
    for (auto _ : state) {
        setup.activateOldest();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["records"] = count;
}

void activationWithoutJournal(benchmark::State& state) {
    activation(state, false);
}

void activationWithJournal(benchmark::State& state) {
    activation(state, true);
}

// A long day: the journal's size on disk (database and write-ahead log) after 10,000
// activations over `records` records.
void sizeAfterActivations(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int activations = static_cast<int>(state.range(1));
    qint64 bytes = 0;
    for (auto _ : state) {
        Setup setup(count, true);
        for (int i = 0; i < activations; ++i) {
            setup.activateOldest();
        }
        bytes = setup.journal->sizeOnDisk();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["records"] = count;
}
}  // namespace

BENCHMARK(activationWithoutJournal)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(activationWithJournal)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(sizeAfterActivations)
    ->Args({20, 10000})
    ->Args({100, 10000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
