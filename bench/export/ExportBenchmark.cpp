// What building each export format costs for a long day's history, and what writing it through
// the save path costs on top.
#include "BenchmarkMain.h"
#include "export/ActivatedTimeFormatter.h"
#include "export/PersistManager.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
const QList<TrackedApp>& history() {
    static const QList<TrackedApp> records = [] {
        const QDateTime morning(QDate(2026, 12, 16), QTime(6, 0), Qt::UTC);
        TrackedApp prototype(RunningApplication{}, morning);
        QList<TrackedApp> result;
        result.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            TrackedApp record = prototype;
            record.name = QStringLiteral("Application \"%1\" <&> with/slash").arg(i);
            record.bundleIdentifier = QStringLiteral("org.example.App%1").arg(i);
            record.startDate = morning.addSecs(i);
            result.append(record);
        }
        return result;
    }();
    return records;
}

void build(benchmark::State& state) {
    const auto format = static_cast<ExportFormat>(state.range(0));
    const ActivatedTimeFormatter formatter(QStringLiteral("en_US"), "UTC");
    qint64 bytes = 0;
    for (auto _ : state) {
        const PersistManager::ExportData data =
            PersistManager::makeExportData(history(), format, formatter);
        bytes += data.bytes ? data.bytes->size() : 0;
    }
    state.SetLabel(rawValue(format).toStdString());
    state.SetBytesProcessed(bytes);
    state.counters["records"] = static_cast<double>(history().size());
}

void save(benchmark::State& state) {
    const auto format = static_cast<ExportFormat>(state.range(0));
    const ActivatedTimeFormatter formatter(QStringLiteral("en_US"), "UTC");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.") + fileExtension(format));
    for (auto _ : state) {
        if (!PersistManager::saveExport(history(), format, path, formatter)) {
            state.SkipWithError("the save failed");
        }
    }
    state.SetLabel(rawValue(format).toStdString());
    state.counters["records"] = static_cast<double>(history().size());
}
}  // namespace

BENCHMARK(build)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(save)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
