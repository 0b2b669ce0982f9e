// What opening the panel costs with a long history (building, laying out and painting it), and
// what the once-a-second refresh of the time-active texts costs while it is open.
#include "BenchmarkMain.h"
#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "panel/ContentView.h"
#include "panel/HistoryListModel.h"
#include "panel/HistoryListView.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
struct Setup {
    explicit Setup(int count) {
        QPixmap pixmap(64, 64);
        pixmap.fill(Qt::darkCyan);
        const QIcon icon(pixmap);
        const QDateTime morning(QDate(2026, 12, 16), QTime(6, 0), Qt::UTC);
        QList<RunningApplication> running;
        for (int i = 0; i < count; ++i) {
            RunningApplication application = FakeWorkspace::application(
                1000 + i, QStringLiteral("org.example.App%1").arg(i),
                QStringLiteral("Application %1").arg(i), morning.addSecs(i));
            application.icon = icon;
            running.append(application);
        }
        workspace.setRunningApplications(running);
        clock.set(morning.addSecs(3 * 3600));
        monitor = std::make_unique<Monitor>(workspace, preferences, clock);
        QCoreApplication::sendPostedEvents();
    }

    QTemporaryDir folder;
    FakeWorkspace workspace;
    ManualClock clock;
    Preferences preferences{folder.filePath(QStringLiteral("quorvane.conf"))};
    std::unique_ptr<Monitor> monitor;
};

void openPanel(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ContentView view(*setup.monitor, setup.preferences, setup.clock);
        view.show();
        benchmark::DoNotOptimize(view.grab());
    }
    state.counters["records"] = static_cast<double>(setup.monitor->publishedProcesses().size());
}

// One tick: the visible running rows are told their text changed and the list repaints them.
void refreshTick(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    ContentView view(*setup.monitor, setup.preferences, setup.clock);
    view.show();
    QCoreApplication::processEvents();
    HistoryListView* list = view.listView();
    for (auto _ : state) {
        setup.clock.advance(1);
        const auto [first, last] = list->visibleRows();
        view.listModel()->refreshTimeActive(first, last);
        list->viewport()->repaint();
    }
    const auto [first, last] = list->visibleRows();
    state.counters["visibleRows"] = last - first + 1;
    state.counters["records"] = static_cast<double>(setup.monitor->publishedProcesses().size());
}
}  // namespace

BENCHMARK(openPanel)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(refreshTick)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
