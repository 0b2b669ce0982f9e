#include "platform/linux/LinuxApplications.h"

#include "ApplicationFolders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// LinuxApplications driven as a window source drives it, with window facts handed in directly,
// over the real /proc and desktop entries read by GIO from the test's own data folder. The
// programs are copies of sleep under names of this run only, so another run's processes never
// match this run's entries.
class LinuxApplicationsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_applications;
    QString m_bin;
    QString m_suffix = QString::number(QCoreApplication::applicationPid());
    QList<std::shared_ptr<QProcess>> m_processes;

    QString name(const char* base) const { return QLatin1String(base) + u'-' + m_suffix; }

    QString program(const char* base) {
        const QString path = m_bin + u'/' + name(base);
        if (!QFile::exists(path)) {
            QFile::copy(QStringLiteral("/bin/sleep"), path);
        }
        return path;
    }

    void entry(const QString& id, const QByteArray& keys) {
        QFile file(m_applications + u'/' + id + QStringLiteral(".desktop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + keys);
    }

    qint32 start(const QString& path, const QStringList& arguments = {QStringLiteral("600")}) {
        auto process = std::make_shared<QProcess>();
        process->start(path, arguments);
        if (!process->waitForStarted(5000)) {
            return -1;
        }
        m_processes.append(process);
        return qint32(process->processId());
    }

    static QList<qint32> childrenOf(qint32 pid) {
        QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
        QList<qint32> children;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& child : file.readAll().split(' ')) {
                if (!child.trimmed().isEmpty()) {
                    children.append(child.trimmed().toInt());
                }
            }
        }
        return children;
    }

    // The application record of `pid` once a rescan finds it.
    static std::optional<RunningApplication> found(LinuxApplications& applications, qint32 pid) {
        applications.rescan();
        return applications.application(pid);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const auto folders = ApplicationFolders::prepare(m_dir.filePath(QStringLiteral("bin")));
        QVERIFY(folders);
        m_applications = folders->applications;
        m_bin = folders->bin;

        program("viewer");
        program("windowed");
        entry(name("viewer"), "Name=Viewer\nExec=" + name("viewer").toUtf8() + " %F\n");
        entry(name("editor"), "Name=Editor\nExec=" + name("editor").toUtf8() +
                                  "\nStartupWMClass=ExEdit" + m_suffix.toUtf8() + "\n");
        program("editor");
    }

    void cleanup() {
        for (const auto& process : std::as_const(m_processes)) {
            process->kill();
            process->waitForFinished(5000);
        }
        m_processes.clear();
    }

    void aProcessWithAnEntryIsAnApplicationAndItsHelpersFoldIntoIt() {
        LinuxApplications applications;
        // The shell forks a helper running the same program, then becomes the program itself.
        const qint32 pid =
            start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("\"$0\" 600 & exec \"$0\" 600"),
                   program("viewer")});
        QVERIFY(pid > 0);
        QTRY_VERIFY(found(applications, pid).has_value());
        const RunningApplication app = *applications.application(pid);
        QCOMPARE(app.bundleIdentifier, std::optional(name("viewer")));
        QCOMPARE(app.localizedName, QStringLiteral("Viewer"));
        QCOMPARE(app.executableURL, std::optional(QUrl::fromLocalFile(program("viewer"))));

        QTRY_COMPARE(childrenOf(pid).size(), 1);
        const qint32 helper = childrenOf(pid).first();
        applications.rescan();
        QCOMPARE(applications.applicationPid(helper), pid);
        QCOMPARE(applications.applicationPid(pid), pid);
        QVERIFY(!applications.application(helper));
        QCOMPARE(applications.applicationPid(QCoreApplication::applicationPid()), -1);
    }

    void windowFactsMakeAnApplicationAndLendItTheirIcon() {
        QList<quint64> iconRequests;
        LinuxApplications applications([&iconRequests](quint64 window) {
            iconRequests.append(window);
            QImage icon(32, 32, QImage::Format_ARGB32);
            icon.fill(Qt::red);
            return icon;
        });
        // A program with no entry of its own is no application until it shows a window.
        const qint32 pid = start(program("windowed"));
        QVERIFY(pid > 0);
        applications.rescan();
        QVERIFY(!applications.application(pid));

        QSignalSpy changes(&applications, &LinuxApplications::applicationsChanged);
        WindowFacts window;
        window.id = 0x1200007;
        window.pid = pid;
        window.instanceName = QStringLiteral("exedit");
        window.className = QStringLiteral("ExEdit") + m_suffix;
        applications.setWindows({window});
        QVERIFY(applications.rescan());
        QCOMPARE(changes.count(), 1);
        const auto app = applications.application(pid);
        QVERIFY(app);
        QCOMPARE(app->bundleIdentifier, std::optional(name("editor")));
        QCOMPARE(app->activationPolicy, ActivationPolicy::Regular);
        QVERIFY(app->icon && !app->icon->isNull());
        QCOMPARE(iconRequests, QList<quint64>{0x1200007});

        // The same windows again: nothing to announce, and the icon is not read again.
        QVERIFY(!applications.rescan());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(iconRequests.size(), 1);

        // A second window that names another application: the first name stays the process's.
        WindowFacts other = window;
        other.id = 0x1200009;
        other.instanceName = QStringLiteral("unknown");
        other.className = QStringLiteral("Unknown") + m_suffix;
        applications.setWindows({other});
        applications.rescan();
        QCOMPARE(applications.application(pid)->bundleIdentifier, std::optional(name("editor")));

        // Its windows closed, it saves its state before it exits: still the same application
        // while it runs, and stopped as soon as it ended.
        applications.setWindows({});
        applications.rescan();
        QCOMPARE(applications.application(pid)->bundleIdentifier, std::optional(name("editor")));
        QSignalSpy exits(&applications, &LinuxApplications::applicationExited);
        m_processes.first()->kill();
        QVERIFY(exits.wait(1000));
        QCOMPARE(exits.first().first().toInt(), pid);
        QVERIFY(!applications.application(pid));
    }

    void aWindowThatNamesNoEntryIsAnApplicationByItself() {
        LinuxApplications applications;
        const qint32 pid = start(program("windowed"));
        QVERIFY(pid > 0);
        WindowFacts window;
        window.id = 0x1300001;
        window.pid = pid;
        window.instanceName = QStringLiteral("unknown");
        window.className = QStringLiteral("Unknown") + m_suffix;
        window.skipTaskbar = true;
        applications.setWindows({window});
        applications.rescan();
        const auto app = applications.application(pid);
        QVERIFY(app);
        QCOMPARE(app->bundleIdentifier, std::nullopt);
        // Only an accessory while its one window is left out of taskbars.
        QCOMPARE(app->activationPolicy, ActivationPolicy::Accessory);
    }

    // A terminal started with an app id of its own, whose program also has an entry: named by
    // its window whether it ran before the windows were first reported or started later, and
    // never announced under its program's name at all.
    void aProcessIsAnnouncedUnderItsWindowsNameOnly() {
        const qint32 early = start(program("viewer"));
        QVERIFY(early > 0);
        LinuxApplications applications;
        QHash<qint32, QStringList> announced;  // what each pid was announced as
        connect(&applications, &LinuxApplications::applicationsChanged, this,
                [&](const QList<RunningApplication>& list) {
                    for (const RunningApplication& app : list) {
                        announced[app.processIdentifier].append(
                            app.bundleIdentifier.value_or(QString()));
                    }
                });
        applications.expectWindowReport();
        applications.rescan();
        QVERIFY(!applications.application(early));

        const auto windowOf = [this](qint32 pid, quint64 id) {
            WindowFacts window;
            window.id = id;
            window.pid = pid;
            window.applicationId = QStringLiteral("exedit");
            window.className = QStringLiteral("ExEdit") + m_suffix;
            return window;
        };
        applications.setWindows({windowOf(early, 1)});
        applications.windowsReported();
        applications.rescan();
        QCOMPARE(applications.application(early)->bundleIdentifier, std::optional(name("editor")));

        // Started later, and scanned before its window maps: it waits for the window.
        const qint32 later = start(program("viewer"));
        QVERIFY(later > 0);
        applications.rescan();
        QVERIFY(!applications.application(later));
        applications.setWindows({windowOf(early, 1), windowOf(later, 2)});
        applications.rescan();
        QCOMPARE(applications.application(later)->bundleIdentifier, std::optional(name("editor")));
        for (const qint32 pid : {early, later}) {
            announced[pid].removeDuplicates();
            QCOMPARE(announced.value(pid), QStringList{name("editor")});
        }

        // One more, that never shows a window: its program's name once the grace is over.
        const qint32 windowless = start(program("viewer"));
        QVERIFY(windowless > 0);
        applications.rescan();
        QVERIFY(!applications.application(windowless));
        QTRY_VERIFY(applications.application(windowless).has_value());
        QCOMPARE(applications.application(windowless)->bundleIdentifier,
                 std::optional(name("viewer")));
    }

    // The tray application, its command-line client (matched to Quorvane's own entry by its
    // program) and Quorvane's own windows are never applications.
    void quorvanesOwnProcessesAreNeverListed() {
        entry(QStringLiteral("org.quorvane.Quorvane"),
              "Name=Quorvane\nExec=" + name("ownclient").toUtf8() + "\n");
        program("ownclient");
        LinuxApplications applications;
        const qint32 client = start(program("ownclient"));
        QVERIFY(client > 0);
        WindowFacts own;
        own.id = 7;
        own.pid = qint32(QCoreApplication::applicationPid());
        own.applicationId = QStringLiteral("org.quorvane.Quorvane");
        WindowFacts ownWithoutPid = own;
        ownWithoutPid.id = 8;
        ownWithoutPid.pid.reset();
        applications.setWindows({own, ownWithoutPid});
        const auto listsOurs = [&applications, client] {
            applications.rescan();
            return std::any_of(
                applications.applications().cbegin(), applications.applications().cend(),
                [client](const RunningApplication& app) {
                    return app.processIdentifier == client ||
                           app.processIdentifier == QCoreApplication::applicationPid() ||
                           app.bundleIdentifier == QStringLiteral("org.quorvane.Quorvane");
                });
        };
        // Another windowless program started with it is listed once its grace is over; ours not.
        const qint32 control = start(program("viewer"));
        QVERIFY(control > 0);
        QTRY_VERIFY(found(applications, control).has_value());
        QVERIFY(!listsOurs());
        QVERIFY(!applications.applicationOfWindow(8));
    }

    void exitsAreAnnouncedAfterTheListWithoutThem() {
        LinuxApplications applications;
        QList<qint32> pids;
        for (int i = 0; i < 3; ++i) {
            pids.append(start(program("viewer")));
            QVERIFY(pids.last() > 0);
        }
        for (const qint32 pid : std::as_const(pids)) {
            QTRY_VERIFY(found(applications, pid).has_value());
        }

        QList<qint32> listed = pids;  // as of the last announcement
        connect(&applications, &LinuxApplications::applicationsChanged, this,
                [&](const QList<RunningApplication>& list) {
                    listed.clear();
                    for (const RunningApplication& app : list) {
                        listed.append(app.processIdentifier);
                    }
                });
        QList<qint32> exited;
        QList<qint32> exitedWhileListed;
        connect(&applications, &LinuxApplications::applicationExited, this, [&](qint32 pid) {
            exited.append(pid);
            if (listed.contains(pid)) {
                exitedWhileListed.append(pid);
            }
        });
        // Ending together, they are taken in as few rescans as their exits allow; each pidfd
        // tells by itself, with nobody asking for a rescan.
        for (const auto& process : std::as_const(m_processes)) {
            process->kill();
        }
        QTRY_COMPARE(exited.size(), pids.size());
        std::sort(exited.begin(), exited.end());
        std::sort(pids.begin(), pids.end());
        QCOMPARE(exited, pids);
        QCOMPARE(exitedWhileListed, QList<qint32>());
        for (const qint32 pid : std::as_const(pids)) {
            QVERIFY(!applications.application(pid));
        }
    }
};

// Icons are pixmaps, which take a GUI application (offscreen in the tests).
QTEST_MAIN(LinuxApplicationsTest)
#include "tst_linuxapplications.moc"
