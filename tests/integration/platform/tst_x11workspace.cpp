// The X11 workspace on a real X server: Xvfb + openbox brought up by headless-session.sh, real
// clients (xterm, xmessage, the x11-test-window helper) and desktop entries in a private
// XDG_DATA_HOME that is also the only data dir.
#include "HistorySummary.h"
#include "ManualClock.h"
#include "X11TestClients.h"
#include "platform/WorkspaceFactory.h"
#include "platform/linux/ProcReader.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbConnection.h"
#include "services/Log.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <cerrno>

namespace {
std::optional<RunningApplication> find(const QList<RunningApplication>& list, qint32 pid) {
    for (const RunningApplication& app : list) {
        if (app.processIdentifier == pid) {
            return app;
        }
    }
    return std::nullopt;
}

std::unique_ptr<X11Workspace> makeWorkspace() {
    auto connection = std::make_unique<XcbConnection>();
    if (!connection->isAlive()) {
        return nullptr;
    }
    return std::make_unique<X11Workspace>(std::move(connection));
}

// A new workspace, once its list holds every one of `pids`; null when it does not within 10 s.
std::unique_ptr<X11Workspace> workspaceListing(const QList<qint32>& pids) {
    auto workspace = makeWorkspace();
    const auto listsAll = [&] {
        return std::all_of(pids.cbegin(), pids.cend(), [&](qint32 pid) {
            return find(workspace->runningApplications(), pid).has_value();
        });
    };
    if (workspace && !QTest::qWaitFor(listsAll, 10000)) {
        workspace.reset();
    }
    return workspace;
}

// The entry the relaunch test starts: named after this run, so that a copy of the test running
// at the same time (whose launch names its entry by path) is never taken for ours.
QString relaunchId() {
    return QStringLiteral("qv-relaunch-%1").arg(QCoreApplication::applicationPid());
}

// Both workspace signals in the order they arrive: "list:PID,PID…" and "activate:PID".
class EventLog : public QObject {
public:
    explicit EventLog(Workspace& workspace) {
        connect(&workspace, &Workspace::runningApplicationsChanged, this,
                [this](const QList<RunningApplication>& list) {
                    QStringList pids;
                    for (const RunningApplication& app : list) {
                        pids.append(QString::number(app.processIdentifier));
                    }
                    events.append(QStringLiteral("list:") + pids.join(u','));
                    lists.append(list);
                });
        connect(&workspace, &Workspace::applicationActivated, this,
                [this](const RunningApplication& app) {
                    events.append(QStringLiteral("activate:%1").arg(app.processIdentifier));
                    activated.append(app.processIdentifier);
                });
    }
    void clear() {
        events.clear();
        lists.clear();
        activated.clear();
    }
    QStringList events;
    QList<QList<RunningApplication>> lists;
    QList<qint32> activated;
};

// Activates a window and waits until the workspace has its application in front.
#define ACTIVATE_AND_WAIT(workspace, window, pid)                               \
    do {                                                                        \
        QVERIFY(X11TestClients::activate(window));                              \
        QTRY_VERIFY_WITH_TIMEOUT(                                               \
            (workspace).frontmostApplication() &&                               \
                (workspace).frontmostApplication()->processIdentifier == (pid), \
            10000);                                                             \
    } while (false)

// The root window's list of managed windows as xprop prints it.
QByteArray managedWindows() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST"});
    xprop.waitForFinished(5000);
    return xprop.readAllStandardOutput();
}

// The root window's _NET_SUPPORTING_WM_CHECK as xprop prints it.
QByteArray supportingWmCheck() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
    xprop.waitForFinished(5000);
    return xprop.readAllStandardOutput().trimmed();
}

// Whether our child `pid` has ended and been reaped (by us, or by GLib's child watch).
bool reaped(qint32 pid) {
    const pid_t result = ::waitpid(pid, nullptr, WNOHANG);
    return result == pid || (result < 0 && errno == ECHILD);
}

// Writes the root's _NET_CLIENT_LIST and _NET_ACTIVE_WINDOW of a display, as a window manager
// would; for a server of the test's own, where the test takes that part.
class RootProperties {
public:
    explicit RootProperties(const QByteArray& display)
        : m_connection(xcb_connect(display.constData(), nullptr)) {
        if (xcb_connection_has_error(m_connection) == 0) {
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        }
    }
    ~RootProperties() { xcb_disconnect(m_connection); }
    RootProperties(const RootProperties&) = delete;
    RootProperties& operator=(const RootProperties&) = delete;

    bool isAlive() const { return m_root != XCB_WINDOW_NONE; }
    void setClientList(const QList<xcb_window_t>& windows) {
        set("_NET_CLIENT_LIST", quint32(windows.size()), windows.constData());
    }
    void setActiveWindow(xcb_window_t window) { set("_NET_ACTIVE_WINDOW", 1, &window); }

private:
    void set(const char* name, quint32 count, const xcb_window_t* windows) {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, qstrlen(name), name), nullptr);
        if (atom) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom->atom,
                                XCB_ATOM_WINDOW, 32, count, windows);
            std::free(atom);
        }
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

void writeEntry(const QString& id, const QString& body) {
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir().mkpath(folder);
    QFile file(folder + u'/' + id + QStringLiteral(".desktop"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Desktop Entry]\nType=Application\n" + body.toUtf8());
}
}  // namespace

class X11WorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void matchesEachApplicationToItsEntry_data();
    void matchesEachApplicationToItsEntry();
    void neverMatchesAnInterpreterByItsExecutable();
    void firstPopulationFollowsLaunchOrder();
    void activationsFollowTheActiveWindow();
    void launchIsListedBeforeItsActivation();
    void windowlessLaunchFoundWhenAskedFor();
    void dialogCountsForItsParent();
    void quitAndRelaunchThroughTheWorkspace();
    void vanishedWindowsAreSkipped();
    void netWmPidCountsOnlyFromThisMachine();
    void unnamedActiveWindowLeavesNothingInFront_data();
    void unnamedActiveWindowLeavesNothingInFront();
    void lostConnectionIsLoggedOnceAndSurvived();
    void choosesTheWorkspaceForTheSession();
    void eachProcessIsRecordedOnceUnderItsWindowsName();
    // Last: the window manager it starts is gone after it.
    void survivesTheWindowManagerBeingReplaced();

private:
    QString m_helperApp;
    QString m_relaunchApp;
    QString m_program;
    QString m_ownClient;
    X11TestClients m_clients;
};

void X11WorkspaceTest::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run through headless-session.sh");
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // Only our entries count, whatever the machine has installed.
    qputenv("XDG_DATA_DIRS", data.toUtf8());
    const QString bin = QDir(data).absoluteFilePath(QStringLiteral("../bin"));
    QDir().mkpath(bin);
    m_helperApp = bin + QStringLiteral("/qv-helper-app");
    m_relaunchApp = bin + QStringLiteral("/qv-relaunch");
    m_program = bin + QStringLiteral("/qv-program");
    m_ownClient = bin + QStringLiteral("/qv-own-client");
    QFile::remove(m_ownClient);
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), m_ownClient));
    for (const QString& copy : {m_helperApp, m_relaunchApp, m_program}) {
        QFile::remove(copy);
        QVERIFY(QFile::copy(X11TestClients::helperPath(), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    }
    writeEntry(QStringLiteral("org.quorvane.test.Notes"),
               QStringLiteral("Name=Test Notes\nExec=env xterm -class QvNotes\n"
                              "StartupWMClass=QvNotes\n"));
    writeEntry(QStringLiteral("qvviewer"), QStringLiteral("Name=Test Viewer\nExec=env qvviewer\n"));
    writeEntry(QStringLiteral("org.quorvane.test.Gtk"),
               QStringLiteral("Name=Test Gtk\nExec=env qvgtk\n"));
    writeEntry(
        QStringLiteral("qv-helper-app"),
        QStringLiteral("Name=Test Helper App\nExec=%1 --class nomatch,Nomatch\n").arg(m_helperApp));
    writeEntry(relaunchId(),
               QStringLiteral("Name=Test Relaunch\nExec=%1 --class relaunch,QvRelaunch\n"
                              "StartupWMClass=QvRelaunch\n")
                   .arg(m_relaunchApp));
    // A program with an entry of its own whose windows each name another application, as a
    // terminal started with --class does; and Quorvane's own entry, whose program here stands for
    // its command-line client.
    writeEntry(QStringLiteral("qv-program"),
               QStringLiteral("Name=Test Program\nExec=%1\n").arg(m_program));
    for (const char* id : {"qv-scratch", "qv-mail", "qv-chat"}) {
        const QString name = QString::fromLatin1(id).mid(3);
        writeEntry(QString::fromLatin1(id),
                   QStringLiteral("Name=%1\nExec=%2 --class %1,Qv%1\nStartupWMClass=Qv%1\n")
                       .arg(name, m_program));
    }
    writeEntry(QStringLiteral("org.quorvane.Quorvane"),
               QStringLiteral("Name=Quorvane\nExec=%1 600\n").arg(m_ownClient));
    writeEntry(QStringLiteral("qv-follower"),
               QStringLiteral("Name=Test Follower\nExec=tail -f /dev/null\n"));
    writeEntry(QStringLiteral("qv-script"),
               QStringLiteral("Name=Test Script\nExec=sh -c \"sleep 600; true\"\n"));
}

void X11WorkspaceTest::cleanup() {
    m_clients.stopAll();
}

void X11WorkspaceTest::matchesEachApplicationToItsEntry_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("bundleIdentifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("windowIcon");

    const QString helper = X11TestClients::helperPath();
    QTest::newRow("StartupWMClass")
        << QStringLiteral("xterm")
        << QStringList{"-class", "QvNotes", "-xrm", "*input: true", "-e", "sleep", "600"}
        << "org.quorvane.test.Notes"
        << "Test Notes" << false;
    QTest::newRow("desktop ID from WM_CLASS, ignoring case")
        << helper << QStringList{"--class", "viewer,QvViewer"} << "qvviewer"
        << "Test Viewer" << false;
    QTest::newRow("_GTK_APPLICATION_ID")
        << helper
        << QStringList{"--class", "gtk,Gtk", "--gtk-application-id", "org.quorvane.test.Gtk"}
        << "org.quorvane.test.Gtk"
        << "Test Gtk" << false;
    QTest::newRow("executable") << m_helperApp << QStringList{"--class", "nomatch,Nomatch"}
                                << "qv-helper-app"
                                << "Test Helper App" << false;
    QTest::newRow("no _NET_WM_PID: pid through X-Resource, icon from the window")
        << helper << QStringList{"--pid", "none", "--class", "anonymous,Anonymous", "--icon", "48"}
        << QString() << "x11-test-window" << true;
    QTest::newRow("Xt client without _NET_WM_PID")
        << QStringLiteral("xmessage") << QStringList{"-xrm", "*input: true", "hello"} << QString()
        << "xmessage" << false;
}

void X11WorkspaceTest::matchesEachApplicationToItsEntry() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, bundleIdentifier);
    QFETCH(QString, name);
    QFETCH(bool, windowIcon);

    const auto workspace = makeWorkspace();
    QVERIFY(workspace);
    const bool helper =
        program.endsWith(QLatin1String("x11-test-window")) || program == m_helperApp;
    const auto client =
        helper ? m_clients.startHelper(arguments, 1, program) : m_clients.start(program, arguments);
    QVERIFY(client.pid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(find(workspace->runningApplications(), client.pid), 10000);

    const RunningApplication app = *find(workspace->runningApplications(), client.pid);
    QCOMPARE(app.bundleIdentifier.value_or(QString()), bundleIdentifier);
    QCOMPARE(app.localizedName.value_or(QString()), name);
    QCOMPARE(app.activationPolicy, ActivationPolicy::Regular);
    if (!bundleIdentifier.isEmpty()) {
        const QString entryPath = qEnvironmentVariable("XDG_DATA_HOME") +
                                  QStringLiteral("/applications/") + bundleIdentifier +
                                  QStringLiteral(".desktop");
        QCOMPARE(app.bundleURL, QUrl::fromLocalFile(entryPath));
    }
    if (windowIcon) {
        QVERIFY(app.icon && !app.icon->isNull());
        QCOMPARE(app.icon->pixmap(48, 48).toImage().pixel(10, 10), 0xff3366ccu);
    }
}

void X11WorkspaceTest::neverMatchesAnInterpreterByItsExecutable() {
    // sh runs its script and stays (the script does not end in an exec); qv-script's Exec is sh.
    const auto shell = m_clients.start(QStringLiteral("sh"), {"-c", "sleep 600; true"});
    QVERIFY(shell.pid > 0);
    const auto workspace = makeWorkspace();
    QVERIFY(workspace);
    for (const RunningApplication& app : workspace->runningApplications()) {
        QVERIFY2(app.bundleIdentifier != QStringLiteral("qv-script"),
                 qPrintable(
                     QStringLiteral("pid %1 was taken for qv-script").arg(app.processIdentifier)));
    }
    QVERIFY(!find(workspace->runningApplications(), shell.pid));
}

void X11WorkspaceTest::firstPopulationFollowsLaunchOrder() {
    const auto watching = makeWorkspace();
    QVERIFY(watching);
    const QList<QStringList> launches = {
        {"--class", "first,QvFirst"}, {"--class", "second,QvSecond"}, {"--class", "third,QvThird"}};
    QList<qint32> pids;
    for (const QStringList& arguments : launches) {
        const auto client = m_clients.startHelper(arguments);
        QVERIFY(client.pid > 0);
        pids.append(client.pid);
        QTRY_VERIFY_WITH_TIMEOUT(find(watching->runningApplications(), client.pid), 10000);
    }

    // A workspace that starts now finds all three, oldest first, and the monitor's history too.
    const auto workspace = makeWorkspace();
    QVERIFY(workspace);
    QList<qint32> listed;
    for (const RunningApplication& app : workspace->runningApplications()) {
        if (pids.contains(app.processIdentifier)) {
            listed.append(app.processIdentifier);
        }
    }
    QCOMPARE(listed, pids);

    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/first-population.conf"));
    ManualClock clock;
    Monitor monitor(*workspace, preferences, clock);
    // Without an entry each is known by its pid and start time.
    QStringList keys;
    for (const qint32 pid : std::as_const(pids)) {
        keys.append(TrackedApp::stableKeyOf(*find(workspace->runningApplications(), pid)));
        QVERIFY(keys.last().startsWith(QString::number(pid) + u'@'));
    }
    QStringList history;
    for (const TrackedApp& record : monitor.processes()) {
        if (keys.contains(record.stableKey)) {
            history.append(record.stableKey);
        }
    }
    QCOMPARE(history, keys);
}

void X11WorkspaceTest::activationsFollowTheActiveWindow() {
    const auto one = m_clients.startHelper({"--class", "one,QvOne"});
    const auto two = m_clients.startHelper({"--class", "two,QvTwo"}, 2);
    QVERIFY(one.pid > 0 && two.pid > 0);
    const auto workspace = workspaceListing({one.pid, two.pid});
    QVERIFY(workspace);
    EventLog log(*workspace);

    ACTIVATE_AND_WAIT(*workspace, one.windows.first(), one.pid);
    log.clear();
    ACTIVATE_AND_WAIT(*workspace, two.windows.first(), two.pid);
    QCOMPARE(log.activated, QList<qint32>{two.pid});
    // The second window of the same application is not another activation, nor is the None
    // openbox sets in between: the next one recorded is the switch back.
    QVERIFY(X11TestClients::activate(two.windows.last()));
    ACTIVATE_AND_WAIT(*workspace, one.windows.first(), one.pid);
    QCOMPARE(log.activated, (QList<qint32>{two.pid, one.pid}));
}

void X11WorkspaceTest::launchIsListedBeforeItsActivation() {
    const auto first = m_clients.startHelper({"--class", "early,QvEarly"});
    QVERIFY(first.pid > 0);
    const auto workspace = workspaceListing({first.pid});
    QVERIFY(workspace);
    EventLog log(*workspace);

    const auto late = m_clients.startHelper({"--class", "late,QvLate"});
    QVERIFY(late.pid > 0);
    QVERIFY(X11TestClients::activate(late.windows.first()));
    QTRY_VERIFY(log.activated.contains(late.pid));

    const qsizetype activation = log.events.indexOf(QStringLiteral("activate:%1").arg(late.pid));
    const qsizetype listing = log.events.indexOf(
        QRegularExpression(QStringLiteral("^list:(.*,)?%1(,.*)?$").arg(late.pid)));
    QVERIFY2(listing >= 0 && listing < activation, qPrintable(log.events.join(u' ')));
    // Appended: in launch order, after the application that was there before.
    const QList<RunningApplication>& list =
        log.lists.at(log.events.first(listing).filter(QRegularExpression("^list:")).size());
    const auto position = [&list](qint32 pid) {
        return std::find_if(
                   list.cbegin(), list.cend(),
                   [pid](const RunningApplication& app) { return app.processIdentifier == pid; }) -
               list.cbegin();
    };
    QVERIFY(position(first.pid) < position(late.pid));
    QVERIFY(position(late.pid) < list.size());
}

void X11WorkspaceTest::windowlessLaunchFoundWhenAskedFor() {
    const auto workspace = makeWorkspace();
    QVERIFY(workspace);
    EventLog log(*workspace);
    // No window, no tray item and no systemd here: nothing announces it, and nothing looks on a
    // timer; it is found when someone asks (the panel opening, the command line).
    const auto follower = m_clients.start(QStringLiteral("tail"), {"-f", "/dev/null"});
    QVERIFY(follower.pid > 0);
    workspace->refreshApplications();
    QTRY_VERIFY(find(workspace->runningApplications(), follower.pid));
    QCOMPARE(find(workspace->runningApplications(), follower.pid)->bundleIdentifier,
             std::optional<QString>(QStringLiteral("qv-follower")));

    // Its end arrives through its pidfd, with nobody asking.
    X11TestClients::stop(follower);
    QTRY_VERIFY(!find(workspace->runningApplications(), follower.pid));
    // Rescans that found nothing new announced nothing: each list differs from the one before.
    QVERIFY(log.lists.size() >= 2);
    for (qsizetype i = 1; i < log.lists.size(); ++i) {
        QVERIFY(!std::equal(log.lists.at(i).cbegin(), log.lists.at(i).cend(),
                            log.lists.at(i - 1).cbegin(), log.lists.at(i - 1).cend(),
                            [](const RunningApplication& a, const RunningApplication& b) {
                                return a.processIdentifier == b.processIdentifier &&
                                       a.bundleIdentifier == b.bundleIdentifier;
                            }));
    }
}

void X11WorkspaceTest::dialogCountsForItsParent() {
    const auto parent = m_clients.startHelper({"--class", "parent,QvParent"});
    const auto other = m_clients.startHelper({"--class", "other,QvOther"});
    QVERIFY(parent.pid > 0 && other.pid > 0);
    // Another process's skip-taskbar dialog for the parent's window, as a portal shows one.
    const auto dialog =
        m_clients.startHelper({"--class", "chooser,QvChooser", "--type", "dialog", "--skip-taskbar",
                               "--transient-for", QString::number(parent.windows.first())});
    QVERIFY(dialog.pid > 0);
    const auto workspace = workspaceListing({parent.pid, other.pid});
    QVERIFY(workspace);
    EventLog log(*workspace);

    ACTIVATE_AND_WAIT(*workspace, other.windows.first(), other.pid);
    log.clear();
    ACTIVATE_AND_WAIT(*workspace, dialog.windows.first(), parent.pid);
    QCOMPARE(log.activated, QList<qint32>{parent.pid});
    if (const auto chooser = find(workspace->runningApplications(), dialog.pid)) {
        QCOMPARE(chooser->activationPolicy, ActivationPolicy::Accessory);
    }
}

void X11WorkspaceTest::quitAndRelaunchThroughTheWorkspace() {
    const auto workspace = makeWorkspace();
    QVERIFY(workspace);
    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/relaunch.conf"));
    ManualClock clock;
    Monitor monitor(*workspace, preferences, clock);
    const auto relaunchRecord = [&]() -> std::optional<TrackedApp> {
        for (const TrackedApp& record : monitor.processes()) {
            if (record.bundleIdentifier == relaunchId()) {
                return record;
            }
        }
        return std::nullopt;
    };
    const auto relaunchPid = [&]() -> qint32 {
        for (const RunningApplication& app : workspace->runningApplications()) {
            if (app.bundleIdentifier == relaunchId()) {
                return app.processIdentifier;
            }
        }
        return -1;
    };
    const QUrl bundleURL = QUrl::fromLocalFile(qEnvironmentVariable("XDG_DATA_HOME") +
                                               QStringLiteral("/applications/") + relaunchId() +
                                               QStringLiteral(".desktop"));

    for (int round = 0; round < 2; ++round) {
        std::optional<std::optional<QString>> result;
        workspace->openApplication(bundleURL,
                                   [&](std::optional<QString> error) { result = error; });
        QTRY_VERIFY(result.has_value());
        QVERIFY2(!result->has_value(), qPrintable(result->value_or(QString())));
        QTRY_VERIFY_WITH_TIMEOUT(relaunchPid() > 0, 10000);
        QTRY_VERIFY(relaunchRecord() && relaunchRecord()->running);

        // Quit: the launched program is our child, so we reap it ourselves.
        const qint32 pid = relaunchPid();
        QCOMPARE(::kill(pid, SIGTERM), 0);
        QTRY_VERIFY(reaped(pid));
        QTRY_VERIFY_WITH_TIMEOUT(relaunchPid() < 0, 10000);
        QTRY_VERIFY(relaunchRecord() && !relaunchRecord()->running);
    }

    // Only a bundle URL that names an installed entry is launched.
    std::optional<std::optional<QString>> refused;
    workspace->openApplication(QUrl::fromLocalFile(QStringLiteral("/bin/sh")),
                               [&](std::optional<QString> error) { refused = error; });
    QTRY_VERIFY(refused.has_value());
    QVERIFY(refused->has_value());
}

void X11WorkspaceTest::vanishedWindowsAreSkipped() {
    // Started first: the server hands a departed client's id range to the next one.
    const auto present = m_clients.startHelper({"--class", "stays,QvStays"});
    const auto client = m_clients.startHelper({"--class", "brief,QvBrief", "--icon", "16"});
    QVERIFY(present.pid > 0 && client.pid > 0);
    XcbConnection connection;
    QVERIFY(connection.isAlive());
    X11Windows windows(connection);
    const xcb_window_t gone = client.windows.first();
    QTRY_VERIFY(windows.isMapped(gone));  // the window manager maps it a moment later
    X11TestClients::stop(client);
    // The server forgets a client's windows when the client goes; a query still in flight for
    // one of them gets BadWindow, which means "not there" and nothing else.
    QTRY_VERIFY(!windows.isMapped(gone));
    QVERIFY(windows.read({gone}).isEmpty());
    QVERIFY(windows.icon(gone).isNull());
    QVERIFY(connection.isAlive());

    const QList<X11Windows::Window> read = windows.read({gone, present.windows.first(), gone});
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().id, present.windows.first());
    QCOMPARE(read.first().pid, std::optional<qint32>(present.pid));
    QCOMPARE(read.first().className, std::optional<QString>(QStringLiteral("QvStays")));
}

void X11WorkspaceTest::netWmPidCountsOnlyFromThisMachine() {
    // Without X-Resource a window's own _NET_WM_PID is all there is, and it names a process of
    // this machine only when WM_CLIENT_MACHINE says so.
    const QByteArray display = m_clients.startServer({"-extension", "X-Resource"});
    QVERIFY(!display.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    const auto local = m_clients.startHelper({"--class", "local,Local"}, 1,
                                             X11TestClients::helperPath(), environment);
    const auto remote =
        m_clients.startHelper({"--class", "remote,Remote", "--client-machine", "far.example"}, 1,
                              X11TestClients::helperPath(), environment);
    QVERIFY(local.pid > 0 && remote.pid > 0);

    XcbConnection connection(display);
    QVERIFY(connection.isAlive());
    QVERIFY(!connection.hasClientIds());
    X11Windows windows(connection);
    const QList<X11Windows::Window> read =
        windows.read({local.windows.first(), remote.windows.first()});
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).pid, std::optional<qint32>(local.pid));
    QCOMPARE(read.at(1).pid, std::optional<qint32>());
    // A claim is marked as one, so the workspace credits it only to an ordinary process.
    QVERIFY(read.at(0).pidClaimed);
    const auto init = m_clients.startHelper({"--class", "liar,Liar", "--pid", "1"}, 1,
                                            X11TestClients::helperPath(), environment);
    const QList<X11Windows::Window> claimed = windows.read({init.windows.first()});
    QCOMPARE(claimed.size(), 1);
    QCOMPARE(claimed.first().pid, std::optional<qint32>(1));
    QVERIFY(claimed.first().pidClaimed);
    QVERIFY(!ProcReader().isOrdinaryUserProcess(1));
    QVERIFY(ProcReader().isOrdinaryUserProcess(local.pid));
}

void X11WorkspaceTest::unnamedActiveWindowLeavesNothingInFront_data() {
    QTest::addColumn<QStringList>("unnamed");
    QTest::newRow("claims init's pid") << QStringList{"--class", "liar,Liar", "--pid", "1"};
    QTest::newRow("names no pid") << QStringList{"--class", "mute,Mute", "--pid", "none"};
    QTest::newRow("from another machine")
        << QStringList{"--class", "remote,Remote", "--client-machine", "far.example"};
}

void X11WorkspaceTest::unnamedActiveWindowLeavesNothingInFront() {
    // Without X-Resource a window's process is only what the window claims; the test keeps the
    // root's properties itself.
    QFETCH(QStringList, unnamed);
    const QByteArray display = m_clients.startServer({"-extension", "X-Resource"});
    QVERIFY(!display.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    const auto named = m_clients.startHelper({"--class", "named,Named"}, 1,
                                             X11TestClients::helperPath(), environment);
    const auto stranger =
        m_clients.startHelper(unnamed, 1, X11TestClients::helperPath(), environment);
    QVERIFY(named.pid > 0 && stranger.pid > 0);
    RootProperties root(display);
    QVERIFY(root.isAlive());
    root.setClientList({named.windows.first(), stranger.windows.first()});
    root.setActiveWindow(named.windows.first());

    auto connection = std::make_unique<XcbConnection>(display);
    QVERIFY(connection->isAlive());
    X11Workspace workspace(std::move(connection));
    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/unnamed-front.conf"));
    ManualClock clock;
    Monitor monitor(workspace, preferences, clock);
    const auto namedInFront = [&] {
        const auto front = workspace.frontmostApplication();
        return front && front->processIdentifier == named.pid && monitor.frontmostApp() &&
               monitor.frontmostApp()->stableKey == TrackedApp::stableKeyOf(*front);
    };
    QTRY_VERIFY(namedInFront());
    EventLog log(workspace);
    QSignalSpy cleared(&workspace, &Workspace::frontmostApplicationCleared);

    root.setActiveWindow(stranger.windows.first());
    QTRY_COMPARE(cleared.count(), 1);
    QVERIFY(!workspace.frontmostApplication());
    QTRY_VERIFY(!monitor.frontmostApp());
    // Between two windows nothing is cleared again; the named one back in front is activated.
    root.setActiveWindow(XCB_WINDOW_NONE);
    root.setActiveWindow(named.windows.first());
    QTRY_COMPARE(log.activated, QList<qint32>{named.pid});
    QTRY_VERIFY(namedInFront());
    QCOMPARE(cleared.count(), 1);
}

void X11WorkspaceTest::lostConnectionIsLoggedOnceAndSurvived() {
    // A server of our own that we can take away, as when Xwayland stops under us.
    const QByteArray display = m_clients.startServer();
    QVERIFY(!display.isEmpty());

    QList<LogEntry> errors;
    Log::setSink([&errors](const LogEntry& entry) {
        if (entry.level == LogLevel::Error) {
            errors.append(entry);
        }
    });
    auto connection = std::make_unique<XcbConnection>(display);
    QVERIFY(connection->isAlive());
    QSignalSpy lost(connection.get(), &XcbConnection::lost);
    X11Workspace workspace(std::move(connection));
    const QList<RunningApplication> before = workspace.runningApplications();

    m_clients.stopAll();
    QTRY_COMPARE(lost.count(), 1);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().message.contains(QLatin1String("lost")));
    // Nothing crashes afterwards and the workspace keeps answering.
    QCOMPARE(workspace.runningApplications().size(), before.size());
    QVERIFY(!workspace.frontmostApplication());
    QCoreApplication::processEvents();
    QCOMPARE(errors.size(), 1);
    Log::setSink({});
}

void X11WorkspaceTest::choosesTheWorkspaceForTheSession() {
    QList<LogEntry> entries;
    Log::setSink([&entries](const LogEntry& entry) { entries.append(entry); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    QString error;
    QVERIFY(createWorkspace(error, environment));
    QVERIFY(error.isEmpty());
    QVERIFY(entries.isEmpty());

    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    QVERIFY(createWorkspace(error, environment));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().level, LogLevel::Info);
    QCOMPARE(entries.first().message,
             QStringLiteral("Wayland session: only applications with Xwayland windows are seen"));

    environment.remove(QStringLiteral("DISPLAY"));
    QVERIFY(!createWorkspace(error, environment));
    QCOMPARE(error, QStringLiteral("Quorvane needs Xwayland on this Wayland session, and no X "
                                   "display is set (DISPLAY is empty)."));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
    error.clear();
    QVERIFY(!createWorkspace(error, environment));
    QCOMPARE(error, QStringLiteral("Quorvane cannot reach the X display \":9999\"."));
    Log::setSink({});
}

void X11WorkspaceTest::survivesTheWindowManagerBeingReplaced() {
    const auto one = m_clients.startHelper({"--class", "steady,QvSteady"});
    const auto two = m_clients.startHelper({"--class", "calm,QvCalm"});
    QVERIFY(one.pid > 0 && two.pid > 0);
    const auto workspace = workspaceListing({one.pid, two.pid});
    QVERIFY(workspace);
    EventLog log(*workspace);
    ACTIVATE_AND_WAIT(*workspace, one.windows.first(), one.pid);
    log.clear();

    // The replacement stays for the rest of the session; cleanup() or headless-session.sh ends it.
    const QByteArray before = supportingWmCheck();
    // openbox finds its theme in the data dirs that this test narrowed to its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                       QStringLiteral("/usr/local/share:/usr/share"));
    const auto replacement = m_clients.start(QStringLiteral("openbox"), {"--replace"}, environment);
    QVERIFY(replacement.pid > 0);
    const QByteArray oneId = "0x" + QByteArray::number(one.windows.first(), 16);
    const QByteArray twoId = "0x" + QByteArray::number(two.windows.first(), 16);
    QTRY_VERIFY_WITH_TIMEOUT(
        supportingWmCheck().contains("window id") && supportingWmCheck() != before &&
            managedWindows().contains(oneId) && managedWindows().contains(twoId),
        15000);

    // Tracking goes on with the new manager, and no application looked quit meanwhile.
    ACTIVATE_AND_WAIT(*workspace, two.windows.first(), two.pid);
    ACTIVATE_AND_WAIT(*workspace, one.windows.first(), one.pid);
    QCOMPARE(log.activated, (QList<qint32>{two.pid, one.pid}));
    for (const QList<RunningApplication>& list : std::as_const(log.lists)) {
        QVERIFY(find(list, one.pid) && find(list, two.pid));
    }
}

QTEST_MAIN(X11WorkspaceTest)
#include "tst_x11workspace.moc"

void X11WorkspaceTest::eachProcessIsRecordedOnceUnderItsWindowsName() {
    // Running before Quorvane starts: one of the program's windows, and a status bar's client.
    const auto early = m_clients.startHelper({"--class", "scratch,Qvscratch"}, 1, m_program);
    const auto client = m_clients.start(m_ownClient, {QStringLiteral("600")});
    QVERIFY(early.pid > 0 && client.pid > 0);
    const QByteArray earlyId = "0x" + QByteArray::number(early.windows.first(), 16);
    QTRY_VERIFY(managedWindows().contains(earlyId));
    const auto workspace = makeWorkspace();
    QVERIFY(workspace);
    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/identities.conf"));
    ManualClock clock;
    Monitor monitor(*workspace, preferences, clock);
    ACTIVATE_AND_WAIT(*workspace, early.windows.first(), early.pid);
    QCOMPARE(workspace->frontmostApplication()->bundleIdentifier, QStringLiteral("qv-scratch"));

    // Two more opened together while it runs; one saves its state for a second after its window
    // closed.
    const auto mail =
        m_clients.startHelper({"--class", "mail,Qvmail", "--linger", "1000"}, 1, m_program);
    const auto chat = m_clients.startHelper({"--class", "chat,Qvchat"}, 1, m_program);
    QVERIFY(mail.pid > 0 && chat.pid > 0);
    ACTIVATE_AND_WAIT(*workspace, mail.windows.first(), mail.pid);
    QTRY_COMPARE(monitor.frontmostApp() ? monitor.frontmostApp()->stableKey : QString(),
                 QStringLiteral("qv-mail"));
    ACTIVATE_AND_WAIT(*workspace, chat.windows.first(), chat.pid);
    QTRY_COMPARE(monitor.frontmostApp() ? monitor.frontmostApp()->stableKey : QString(),
                 QStringLiteral("qv-chat"));
    QCOMPARE(historySummary(monitor, QStringLiteral("qv-")),
             (QStringList{"qv-scratch", "qv-mail", "qv-chat"}));

    // Its window gone, the lingering one is still running until its process ends, then stopped
    // at once.
    QProcess kill;
    kill.start(QStringLiteral("xdotool"),
               {QStringLiteral("windowkill"), QString::number(mail.windows.first())});
    QVERIFY(kill.waitForFinished(5000));
    QTRY_VERIFY(!managedWindows().contains(QByteArray::number(mail.windows.first(), 16)));
    QCOMPARE(historySummary(monitor, QStringLiteral("qv-")),
             (QStringList{"qv-scratch", "qv-mail", "qv-chat"}));
    QVERIFY(mail.process->waitForFinished(5000));
    QTRY_COMPARE_WITH_TIMEOUT(historySummary(monitor, QStringLiteral("qv-")),
                              (QStringList{"qv-scratch", "qv-mail stopped", "qv-chat"}), 1000);

    // Never under the program's own name, never Quorvane itself.
    for (const TrackedApp& record : monitor.processes()) {
        QVERIFY2(record.stableKey != QStringLiteral("qv-program") &&
                     record.bundleIdentifier != QStringLiteral("org.quorvane.Quorvane") &&
                     record.stableKey != QString::number(client.pid),
                 qPrintable(record.stableKey));
    }
}
