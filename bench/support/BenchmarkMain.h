#pragma once

#include <QGuiApplication>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <functional>

// The main() of every benchmark: a Qt application of the given type (QGuiApplication, or
// QApplication where widgets are measured), drawing offscreen unless the caller chose a
// platform, then the registered benchmarks. Inside the application `prepare` runs before them
// (false ends the run with status 1) and `finish` after them, so what they share is made and
// destroyed while the application exists.
template <typename Application = QGuiApplication>
int runBenchmarks(int argc, char** argv, const std::function<bool()>& prepare = {},
                  const std::function<void()>& finish = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application application(argc, argv);
    if (prepare && !prepare()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish) {
        finish();
    }
    return 0;
}
