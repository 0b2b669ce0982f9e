// The cost of reading the application processes from /proc: a fixture tree of 500 processes of
// one user (browsers with helpers, editors, terminals with shells, daemons) matched against 60
// desktop entries read by GIO, and, for comparison, the machine's own /proc.
#include "platform/linux/ApplicationMatcher.h"
#include "platform/linux/ApplicationProcesses.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/ProcReader.h"

#include "BenchmarkMain.h"
#include "ProcFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int kProcesses = 500;
constexpr int kEntries = 60;

struct Tree {
    QTemporaryDir dir;
    std::unique_ptr<ProcFixture> fixture;
    QHash<qint32, WindowIdentity> windows;
};

Tree* tree = nullptr;

// Entries go into a private data folder that GIO reads instead of the system's.
void writeEntries(const QString& dataDir, const QString& bin) {
    QDir().mkpath(dataDir + QStringLiteral("/applications"));
    QDir().mkpath(bin);
    for (int i = 0; i < kEntries; ++i) {
        const QString program = bin + QStringLiteral("/app%1").arg(i);
        ProcFixture::write(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProcFixture::write(
            dataDir + QStringLiteral("/applications/org.example.App%1.desktop").arg(i),
            "[Desktop Entry]\nType=Application\nName=App " + QByteArray::number(i) +
                "\nExec=" + program.toUtf8() + " %U\nStartupWMClass=App" + QByteArray::number(i) +
                "\nIcon=application-x-executable\n");
    }
}

void buildTree(Tree& t) {
    const QString bin = t.dir.filePath(QStringLiteral("bin"));
    writeEntries(t.dir.filePath(QStringLiteral("data")), bin);
    t.fixture = std::make_unique<ProcFixture>(t.dir.filePath(QStringLiteral("root")));
    const QString session = QStringLiteral("/user.slice/user-1000.slice/session-2.scope");
    qint32 pid = 1000;
    int made = 0;
    auto add = [&](qint32 parent, const QString& exe, const QString& cgroup) {
        ProcFixture::Process p;
        p.pid = pid++;
        p.parent = parent;
        p.exe = exe;
        p.comm = QFileInfo(exe).fileName().toUtf8().left(15);
        p.arguments = {exe.toUtf8(), "--flag", "/home/user/document.txt"};
        p.environment = {"HOME=/home/user", "PATH=/usr/bin:/bin", "LANG=en_US.UTF-8", "DISPLAY=:0",
                         QByteArray(2000, 'x')};
        p.cgroup = cgroup;
        p.startTicks = quint64(1000 + p.pid);
        t.fixture->add(p);
        ++made;
        return p.pid;
    };
    // 10 browsers with 19 helpers each (200), 40 single-process apps with windows, 60 terminals
    // with a shell and a command (180), the rest daemons that match nothing.
    for (int b = 0; b < 10; ++b) {
        const QString exe = bin + QStringLiteral("/app%1").arg(b);
        const qint32 main = add(1, exe, session);
        WindowIdentity window;
        window.wmClass = QStringLiteral("App%1").arg(b);
        window.hasNormalWindow = true;
        t.windows.insert(main, window);
        for (int h = 0; h < 19; ++h) {
            add(main, exe, session);
        }
    }
    for (int a = 10; a < 50; ++a) {
        const qint32 app = add(1, bin + QStringLiteral("/app%1").arg(a), session);
        WindowIdentity window;
        window.wmClassInstance = QStringLiteral("app%1").arg(a);
        window.wmClass = QStringLiteral("App%1").arg(a);
        window.hasNormalWindow = true;
        t.windows.insert(app, window);
    }
    for (int term = 0; term < 60; ++term) {
        const QString scope = QStringLiteral(
                                  "/user.slice/user-1000.slice/user@1000.service/"
                                  "app.slice/app-gnome-org.example.App%1-%2.scope")
                                  .arg(50 + term % 10)
                                  .arg(term);
        const qint32 terminal = add(1, bin + QStringLiteral("/app%1").arg(50 + term % 10), scope);
        const qint32 shell = add(terminal, QStringLiteral("/usr/bin/bash"), scope);
        add(shell, QStringLiteral("/usr/bin/less"), scope);
    }
    while (made < kProcesses) {
        add(1, QStringLiteral("/usr/libexec/daemon%1").arg(made), session);
    }
}

void BM_UserPids(benchmark::State& state) {
    const ProcReader proc(tree->fixture->procRoot(), tree->fixture->cgroupRoot());
    for (auto _ : state) {
        benchmark::DoNotOptimize(proc.userPids());
    }
    state.counters["processes"] = double(proc.userPids().size());
}
BENCHMARK(BM_UserPids)->Unit(benchmark::kMillisecond);

// The first scan, which reads every process in full.
void BM_FullScan(benchmark::State& state) {
    const ProcReader proc(tree->fixture->procRoot(), tree->fixture->cgroupRoot());
    const DesktopEntries entries;
    const ApplicationMatcher matcher(proc, entries);
    qsizetype applications = 0;
    for (auto _ : state) {
        const ApplicationProcesses processes(proc, matcher);
        const auto result = processes.scan(tree->windows);
        applications = result.applications.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["applications"] = double(applications);
    state.counters["processes"] = double(proc.userPids().size());
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMillisecond);

// The periodic rescan when no process started, ended or ran another program since the last.
void BM_RescanNothingNew(benchmark::State& state) {
    const ProcReader proc(tree->fixture->procRoot(), tree->fixture->cgroupRoot());
    const DesktopEntries entries;
    const ApplicationMatcher matcher(proc, entries);
    const ApplicationProcesses processes(proc, matcher);
    const qsizetype first = processes.scan(tree->windows).applications.size();
    qsizetype applications = 0;
    for (auto _ : state) {
        const auto result = processes.scan(tree->windows);
        applications = result.applications.size();
        benchmark::DoNotOptimize(result);
    }
    if (applications != first) {
        state.SkipWithError("the rescan found other applications than the first scan");
    }
    state.counters["applications"] = double(applications);
    state.counters["processes"] = double(proc.userPids().size());
}
BENCHMARK(BM_RescanNothingNew)->Unit(benchmark::kMillisecond);

void BM_RealProcScan(benchmark::State& state) {
    const ProcReader proc;
    const DesktopEntries entries;
    const ApplicationMatcher matcher(proc, entries);
    for (auto _ : state) {
        const ApplicationProcesses processes(proc, matcher);
        benchmark::DoNotOptimize(processes.scan({}));
    }
    state.counters["processes"] = double(proc.userPids().size());
}
BENCHMARK(BM_RealProcScan)->Unit(benchmark::kMillisecond);

void BM_RealProcRescan(benchmark::State& state) {
    const ProcReader proc;
    const DesktopEntries entries;
    const ApplicationMatcher matcher(proc, entries);
    const ApplicationProcesses processes(proc, matcher);
    processes.scan({});
    for (auto _ : state) {
        benchmark::DoNotOptimize(processes.scan({}));
    }
    state.counters["processes"] = double(proc.userPids().size());
}
BENCHMARK(BM_RealProcRescan)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    Tree t;
    // Before GIO or Qt read any data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(t.dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(t.dir.filePath(QStringLiteral("data"))));
    return runBenchmarks(argc, argv, [&t] {
        buildTree(t);
        tree = &t;
        return true;
    });
}
