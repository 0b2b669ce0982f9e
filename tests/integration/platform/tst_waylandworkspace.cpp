// The Wayland workspace on a real headless sway brought up by headless-sway.sh: foot windows with
// chosen app ids, xterm on Xwayland, desktop entries in a private XDG_DATA_HOME that is also the
// only data dir, focus and close through swaymsg.
#include "ApplicationFolders.h"
#include "ManualClock.h"
#include "SwayTestClients.h"
#include "WaylandIdentityScenario.h"
#include "WaylandSessionTests.h"
#include "platform/WorkspaceFactory.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandWorkspace.h"
#include "platform/x11/X11Workspace.h"
#include "services/Log.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using namespace WaylandSessionTests;

// The workspace on the session's sway; with `ipc` false it is not told sway's IPC socket.
std::unique_ptr<WaylandWorkspace> makeWorkspace(bool ipc = true) {
    auto connection = std::make_unique<WaylandConnection>();
    if (!WaylandWorkspace::canTrack(*connection)) {
        return nullptr;
    }
    return std::make_unique<WaylandWorkspace>(std::move(connection),
                                              ipc ? qEnvironmentVariable("SWAYSOCK") : QString());
}

QString criteria(const QString& appId) {
    return QStringLiteral("[app_id=\"^%1$\"]").arg(QRegularExpression::escape(appId));
}

// What one call writes on stderr.
template <typename Call>
QByteArray standardError(Call call) {
    QTemporaryFile capture;
    if (!capture.open()) {
        return "(no capture file)";
    }
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}
}  // namespace

class WaylandWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void matchesEachToplevelToItsApplication_data();
    void matchesEachToplevelToItsApplication();
    void followsTheFocusAndTheWindows();
    void withoutIpcMatchesAppIdsToProcesses();
    void findsSwaysSocketWhenSwaysockIsUnset();
    void followsTheFocusThroughAWindowTitleSwayCannotSend();
    void compositorGoingAwayIsLoggedOnce();
    void eachProcessIsRecordedOnceUnderItsWindowsName();
    void choosesTheWorkspaceForTheSession_data();
    void choosesTheWorkspaceForTheSession();

private:
    QString m_footCopy;
    SwayTestClients m_clients;
};

void WaylandWorkspaceTest::initTestCase() {
    QVERIFY2(
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("SWAYSOCK"),
        "run through headless-sway.sh");
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", data.toUtf8());
    const QString bin = QDir(data).absoluteFilePath(QStringLiteral("../bin"));
    QDir().mkpath(bin);
    m_footCopy = bin + QStringLiteral("/qv-footcopy");
    QFile::remove(m_footCopy);
    QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("foot")), m_footCopy));
    QVERIFY(QFile::setPermissions(m_footCopy, QFile::ReadOwner | QFile::ExeOwner));

    QVERIFY(writeApplications());
    QVERIFY(ApplicationFolders::writeEntry(QStringLiteral("qv.test.Loner"),
                                           QStringLiteral("Name=Test Loner\nExec=env qvloner\n")));
    QVERIFY(ApplicationFolders::writeEntry(
        QStringLiteral("qv.test.Copy"),
        QStringLiteral("Name=Test Copy\nExec=%1 --app-id=qv.test.Copy\n").arg(m_footCopy)));
}

void WaylandWorkspaceTest::cleanup() {
    m_clients.stopAll();
}

void WaylandWorkspaceTest::matchesEachToplevelToItsApplication_data() {
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("bundleIdentifier");
    QTest::addColumn<QString>("name");

    QTest::newRow("desktop ID") << "foot"
                                << "qv.test.Notes"
                                << "qv.test.Notes"
                                << "Test Notes";
    QTest::newRow("StartupWMClass") << "foot"
                                    << "QvEditor"
                                    << "qv.test.Editor"
                                    << "Test Editor";
    QTest::newRow("desktop ID ignoring case") << "foot"
                                              << "QV.Test.Viewer"
                                              << "qv.test.Viewer"
                                              << "Test Viewer";
    QTest::newRow("no entry: named after its program") << "foot"
                                                       << "qv-nothing" << QString() << "foot";
    QTest::newRow("Xwayland client") << "xterm"
                                     << "QvXterm"
                                     << "qv.test.Xterm"
                                     << "Test Xterm";
}

void WaylandWorkspaceTest::matchesEachToplevelToItsApplication() {
    QFETCH(QString, client);
    QFETCH(QString, appId);
    QFETCH(QString, bundleIdentifier);
    QFETCH(QString, name);

    const auto workspace = makeWorkspace();
    QVERIFY(workspace);
    const qint32 pid =
        client == QLatin1String("xterm") ? m_clients.startXterm(appId) : m_clients.startFoot(appId);
    QVERIFY(pid > 0);
    // The pid is sway's, which it has from the kernel: the very process we started.
    QTRY_VERIFY_WITH_TIMEOUT(find(workspace->runningApplications(), pid), 10000);
    const RunningApplication app = *find(workspace->runningApplications(), pid);
    QCOMPARE(app.bundleIdentifier.value_or(QString()), bundleIdentifier);
    QCOMPARE(app.localizedName.value_or(QString()), name);
    QCOMPARE(app.activationPolicy, ActivationPolicy::Regular);
    // A new window takes the focus in sway.
    QTRY_VERIFY_WITH_TIMEOUT(workspace->frontmostApplication() &&
                                 workspace->frontmostApplication()->processIdentifier == pid,
                             10000);
}

void WaylandWorkspaceTest::followsTheFocusAndTheWindows() {
    const qint32 notes = m_clients.startFoot(QStringLiteral("qv.test.Notes"));
    const qint32 viewer = m_clients.startFoot(QStringLiteral("qv.test.Viewer"));
    QVERIFY(notes > 0 && viewer > 0);

    // First population: both listed, with the last one opened (which sway focused) in front.
    const auto workspace = makeWorkspace();
    QVERIFY(workspace);
    QVERIFY(find(workspace->runningApplications(), notes));
    QVERIFY(find(workspace->runningApplications(), viewer));
    QVERIFY(workspace->frontmostApplication());
    QCOMPARE(workspace->frontmostApplication()->processIdentifier, viewer);
    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/focus.conf"));
    ManualClock clock;
    Monitor monitor(*workspace, preferences, clock);
    EventLog log(*workspace);

    // Switches; focusing the window already in front is no activation.
    QVERIFY(SwayTestClients::command(criteria(QStringLiteral("qv.test.Notes")), "focus"));
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), QList<qint32>{notes}, 10000);
    QVERIFY(SwayTestClients::command(criteria(QStringLiteral("qv.test.Notes")), "focus"));
    QVERIFY(SwayTestClients::command(criteria(QStringLiteral("qv.test.Viewer")), "focus"));
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), (QList<qint32>{notes, viewer}), 10000);
    QCOMPARE(log.activated.last().bundleIdentifier, QStringLiteral("qv.test.Viewer"));

    // A new window: its application is listed before it is activated.
    log.events.clear();
    const qint32 editor = m_clients.startFoot(QStringLiteral("QvEditor"));
    QVERIFY(editor > 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids().last(), editor, 10000);
    QVERIFY(log.events.contains(QStringLiteral("list")));
    QVERIFY(log.events.indexOf(QStringLiteral("list")) <
            log.events.indexOf(QStringLiteral("activate:%1").arg(editor)));
    QVERIFY(find(log.lists.first(), editor));

    // Closed: the application leaves the list and its record is stopped.
    QVERIFY(SwayTestClients::command(criteria(QStringLiteral("QvEditor")), "kill"));
    QTRY_VERIFY_WITH_TIMEOUT(!find(workspace->runningApplications(), editor), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(stopped(monitor, QStringLiteral("qv.test.Editor")), 10000);
    QVERIFY(record(monitor, QStringLiteral("qv.test.Notes"))->running);
    // The focus went back to a window that was there: that is an activation too.
    QTRY_VERIFY_WITH_TIMEOUT(log.activatedPids().last() != editor, 10000);
}

void WaylandWorkspaceTest::withoutIpcMatchesAppIdsToProcesses() {
    const qint32 copy = m_clients.startFoot(QStringLiteral("qv.test.Copy"), m_footCopy);
    const qint32 loner = m_clients.startFoot(QStringLiteral("qv.test.Loner"));
    QVERIFY(copy > 0 && loner > 0);

    const auto workspace = makeWorkspace(false);
    QVERIFY(workspace);
    const QList<RunningApplication> list = workspace->runningApplications();
    // The app id names an entry whose program runs: that process.
    const auto copyApp = findBundle(list, QStringLiteral("qv.test.Copy"));
    QVERIFY(copyApp);
    QCOMPARE(copyApp->processIdentifier, copy);
    // No process runs the entry's program: an application without a pid, named by its entry.
    const auto lonerApp = findBundle(list, QStringLiteral("qv.test.Loner"));
    QVERIFY(lonerApp);
    QCOMPARE(lonerApp->processIdentifier, -1);
    QCOMPARE(lonerApp->localizedName, QStringLiteral("Test Loner"));
    QVERIFY(!find(list, loner));

    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/no-ipc.conf"));
    ManualClock clock;
    Monitor monitor(*workspace, preferences, clock);
    EventLog log(*workspace);
    // A second window of no entry and no process is an application of its own beside it.
    QVERIFY(m_clients.startFoot(QStringLiteral("qv-unknown")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        findBundle(workspace->runningApplications(), QStringLiteral("qv-unknown")), 10000);
    QCOMPARE(findBundle(workspace->runningApplications(), QStringLiteral("qv-unknown"))
                 ->processIdentifier,
             -1);
    QTRY_VERIFY_WITH_TIMEOUT(!log.activated.isEmpty() && log.activated.last().bundleIdentifier ==
                                                             QStringLiteral("qv-unknown"),
                             10000);
    QVERIFY(SwayTestClients::command(criteria(QStringLiteral("qv.test.Loner")), "focus"));
    QTRY_VERIFY_WITH_TIMEOUT(
        log.activated.last().bundleIdentifier == QStringLiteral("qv.test.Loner"), 10000);
    QCOMPARE(log.activated.last().processIdentifier, -1);

    // Closing the window is what stops it; the other one stays.
    QVERIFY(SwayTestClients::command(criteria(QStringLiteral("qv.test.Loner")), "kill"));
    QTRY_VERIFY_WITH_TIMEOUT(
        !findBundle(workspace->runningApplications(), QStringLiteral("qv.test.Loner")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(stopped(monitor, QStringLiteral("qv.test.Loner")), 10000);
    QVERIFY(record(monitor, QStringLiteral("qv-unknown")));
    QVERIFY(record(monitor, QStringLiteral("qv-unknown"))->running);
}

void WaylandWorkspaceTest::findsSwaysSocketWhenSwaysockIsUnset() {
    // Started by a launcher that passes no SWAYSOCK, with a socket left by a sway that ended
    // beside the live one, as a crashed earlier session leaves it.
    const QString runtime = QFileInfo(qEnvironmentVariable("SWAYSOCK")).path();
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted(5000));
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished(5000));
    const QString stale =
        runtime + QStringLiteral("/sway-ipc.%1.%2.sock").arg(::getuid()).arg(endedPid);
    {
        // A socket file nobody listens on any more: a killed sway never removes its own.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(stale);
        QVERIFY(std::size_t(path.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        const bool bound =
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        QVERIFY(bound);
    }
    const auto removeStale = qScopeGuard([&stale] { QFile::remove(stale); });
    QVERIFY(QFileInfo::exists(stale));

    const qint32 notes = m_clients.startFoot(QStringLiteral("qv.test.Notes"));
    const qint32 viewer = m_clients.startFoot(QStringLiteral("qv.test.Viewer"));
    QVERIFY(notes > 0 && viewer > 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("SWAYSOCK"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                       QFileInfo(qEnvironmentVariable("WAYLAND_DISPLAY")).fileName());
    QString error;
    const std::unique_ptr<Workspace> workspace = createWorkspace(error, environment);
    QVERIFY2(qobject_cast<WaylandWorkspace*>(workspace.get()), qPrintable(error));

    // Neither entry runs foot, so only sway's IPC can tell these pids.
    QVERIFY(find(workspace->runningApplications(), notes));
    QVERIFY(find(workspace->runningApplications(), viewer));
    for (const auto& [appId, pid] : {std::pair{QStringLiteral("qv.test.Notes"), notes},
                                     std::pair{QStringLiteral("qv.test.Viewer"), viewer}}) {
        QVERIFY(SwayTestClients::command(criteria(appId), "focus"));
        QTRY_VERIFY_WITH_TIMEOUT(workspace->frontmostApplication() &&
                                     workspace->frontmostApplication()->processIdentifier == pid,
                                 1000);
    }
}

void WaylandWorkspaceTest::followsTheFocusThroughAWindowTitleSwayCannotSend() {
    const qint32 notes = m_clients.startFoot(QStringLiteral("qv.test.Notes"));
    const qint32 viewer = m_clients.startFoot(QStringLiteral("qv.test.Viewer"));
    QVERIFY(notes > 0 && viewer > 0);
    QList<LogEntry> entries;
    Log::setSink([&entries](const LogEntry& entry) { entries.append(entry); });
    const auto endSink = qScopeGuard([] { Log::setSink({}); });
    const auto logged = [&entries](LogLevel level, const QString& part) {
        return std::count_if(entries.cbegin(), entries.cend(), [&](const LogEntry& entry) {
            return entry.level == level && entry.message.contains(part);
        });
    };
    const auto workspace = makeWorkspace();
    QVERIFY(workspace);

    // A title longer than libwayland's 4 KB buffer, as any X11 program can set (a terminal's
    // title by an escape sequence): sway cannot send it and drops our foreign-toplevel client.
    const qint32 longTitle =
        m_clients.start(QStringLiteral(QUORVANE_X11_TEST_WINDOW),
                        {QStringLiteral("--class"), QStringLiteral("qvlong,QvLong"),
                         QStringLiteral("--title"), QString(5 * 1024, u'T')});
    QVERIFY(longTitle > 0);
    QTRY_VERIFY_WITH_TIMEOUT(SwayTestClients::showsWindowOf(longTitle), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(logged(LogLevel::Error, QStringLiteral("was lost")), 1, 10000);

    // sway's IPC tells the focus meanwhile, the long-titled window's too.
    const QList<std::pair<QString, qint32>> focus = {
        {criteria(QStringLiteral("qv.test.Notes")), notes},
        {QStringLiteral("[class=\"^QvLong$\"]"), longTitle},
        {criteria(QStringLiteral("qv.test.Viewer")), viewer},
    };
    for (const auto& [window, pid] : focus) {
        QVERIFY(SwayTestClients::command(window, QStringLiteral("focus")));
        QTRY_VERIFY_WITH_TIMEOUT(workspace->frontmostApplication() &&
                                     workspace->frontmostApplication()->processIdentifier == pid,
                                 1000);
    }
    QVERIFY(find(workspace->runningApplications(), longTitle));

    // Once the title is gone, the connection is made again; the loss was said once in all.
    QVERIFY(m_clients.stop(longTitle));
    QTRY_COMPARE_WITH_TIMEOUT(logged(LogLevel::Info, QStringLiteral("is back")), 1,
                              int(WaylandWorkspace::kFirstReconnectDelay.count()) * 16);
    QCOMPARE(logged(LogLevel::Error, QStringLiteral("was lost")), 1);
    QVERIFY(!find(workspace->runningApplications(), longTitle));
    QVERIFY(SwayTestClients::command(criteria(QStringLiteral("qv.test.Notes")),
                                     QStringLiteral("focus")));
    QTRY_VERIFY_WITH_TIMEOUT(workspace->frontmostApplication() &&
                                 workspace->frontmostApplication()->processIdentifier == notes,
                             1000);
}

void WaylandWorkspaceTest::compositorGoingAwayIsLoggedOnce() {
    // A sway of our own that we can take away.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/own-sway");
    QDir().mkpath(runtime);
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("SWAYSOCK"));
    const QString config = runtime + QStringLiteral("/config");
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("xwayland disable\n");
    }
    QVERIFY(m_clients.start(QStringLiteral("sway"), {QStringLiteral("--config"), config},
                            environment) > 0);
    const auto socket = [&runtime]() -> QString {
        const QStringList found = QDir(runtime).entryList({QStringLiteral("wayland-*")},
                                                          QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : found) {
            if (!name.endsWith(QLatin1String(".lock"))) {
                return runtime + u'/' + name;
            }
        }
        return {};
    };
    QTRY_VERIFY_WITH_TIMEOUT(!socket().isEmpty(), 10000);

    QList<LogEntry> errors;
    Log::setSink([&errors](const LogEntry& entry) {
        if (entry.level == LogLevel::Error) {
            errors.append(entry);
        }
    });
    auto connection = std::make_unique<WaylandConnection>(QFile::encodeName(socket()));
    QTRY_VERIFY_WITH_TIMEOUT(WaylandWorkspace::canTrack(*connection), 10000);
    QSignalSpy lost(connection.get(), &WaylandConnection::lost);
    WaylandWorkspace workspace(std::move(connection), QString());
    const QList<RunningApplication> before = workspace.runningApplications();

    m_clients.stopAll();
    QVERIFY(lost.wait(10000));
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().message.contains(QLatin1String("lost")));
    // Nothing crashes afterwards and the workspace keeps answering.
    QCOMPARE(workspace.runningApplications().size(), before.size());
    QVERIFY(!workspace.frontmostApplication());
    QCoreApplication::processEvents();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(lost.count(), 1);
    Log::setSink({});
}

void WaylandWorkspaceTest::choosesTheWorkspaceForTheSession_data() {
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<bool>("xDisplay");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");  // logged, or the error when nothing is chosen
    QTest::addColumn<bool>("onStandardError");

    const QString own = qEnvironmentVariable("WAYLAND_DISPLAY");  // a path: see the wrapper
    const QString none = QStringLiteral("wayland-none");
    const QString xwaylandOnly =
        QStringLiteral("Wayland session: only applications with Xwayland windows are seen");
    QTest::newRow("wlroots compositor") << own << true << "sway"
                                        << "wayland" << QString() << false;
    QTest::newRow("compositor named in XDG_RUNTIME_DIR")
        << QFileInfo(own).fileName() << false << "sway"
        << "wayland" << QString() << false;
    QTest::newRow("X11 session") << QString() << true << QString() << "x11" << QString() << false;
    QTest::newRow("no usable compositor: Xwayland") << none << true << "sway"
                                                    << "x11" << xwaylandOnly << false;
    QTest::newRow("GNOME without a session bus: what is missing")
        << none << true << "ubuntu:GNOME"
        << "x11"
        << "GNOME Wayland session: GNOME Shell lists its windows to no other application, and "
           "Quorvane's GNOME Shell extension cannot be reached (no session bus); only "
           "applications with Xwayland windows are seen"
        << true;
    QTest::newRow("KDE without KWin on the bus: what is missing")
        << none << true << "KDE"
        << "x11"
        << "KDE Wayland session: KWin does not run Quorvane's KWin script (org.kde.KWin does "
           "not answer on the session bus, or refused it); only applications with Xwayland "
           "windows are seen"
        << true;
    QTest::newRow("nothing") << none << false << "sway" << QString()
                             << "Quorvane needs Xwayland on this Wayland session, and no X "
                                "display is set (DISPLAY is empty)."
                             << false;
    QTest::newRow("nothing on GNOME")
        << none << false << "GNOME" << QString()
        << "GNOME Wayland session: Quorvane needs Xwayland on this Wayland session, and no X "
           "display is set (DISPLAY is empty)."
        << false;
}

void WaylandWorkspaceTest::choosesTheWorkspaceForTheSession() {
    QFETCH(QString, waylandDisplay);
    QFETCH(bool, xDisplay);
    QFETCH(QString, desktop);
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    QFETCH(bool, onStandardError);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "XDG_CURRENT_DESKTOP"}) {
        environment.remove(QString::fromLatin1(name));
    }
    if (!waylandDisplay.isEmpty()) {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
    }
    // Where the session's sockets are, for a display given by name.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QFileInfo(qEnvironmentVariable("WAYLAND_DISPLAY")).path());
    if (xDisplay) {
        environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
    }
    if (!desktop.isEmpty()) {
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    }

    QList<LogEntry> entries;
    Log::setSink([&entries](const LogEntry& entry) { entries.append(entry); });
    QString error;
    std::unique_ptr<Workspace> workspace;
    const QByteArray printed =
        standardError([&] { workspace = createWorkspace(error, environment); });
    Log::setSink({});

    if (chosen.isEmpty()) {
        QVERIFY(!workspace);
        QCOMPARE(error, message);
        QVERIFY(entries.isEmpty());
        return;
    }
    QVERIFY(workspace);
    QVERIFY(error.isEmpty());
    QCOMPARE(bool(qobject_cast<WaylandWorkspace*>(workspace.get())), chosen == "wayland");
    QCOMPARE(bool(qobject_cast<X11Workspace*>(workspace.get())), chosen == "x11");
    QStringList logged;
    for (const LogEntry& entry : entries) {
        logged.append(entry.message);
    }
    QCOMPARE(logged, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(QString::fromUtf8(printed), onStandardError ? message + u'\n' : QString());
}

void WaylandWorkspaceTest::eachProcessIsRecordedOnceUnderItsWindowsName() {
    const auto programs =
        WaylandIdentityScenario::install(QStringLiteral(QUORVANE_WAYLAND_TEST_WINDOW));
    QVERIFY(programs);
    const auto byTitle = [](const QString& title) {
        return QStringLiteral("[title=\"^%1$\"]").arg(title);
    };
    WaylandIdentityScenario::Session session{
        [] { return std::unique_ptr<Workspace>(makeWorkspace()); },
        [this](const QString& program, const QString& appId, const QString& title, int lingerMs) {
            return m_clients.startTestWindow(program, appId, title, lingerMs);
        },
        [this](const QString& program, const QStringList& arguments) {
            return m_clients.start(program, arguments);
        },
        [&byTitle](const QString& title) {
            return SwayTestClients::command(byTitle(title), QStringLiteral("focus"));
        },
        [&byTitle](const QString& title) {
            return SwayTestClients::command(byTitle(title), QStringLiteral("kill"));
        }};
    WaylandIdentityScenario::run(session, *programs);
}

QTEST_MAIN(WaylandWorkspaceTest)
#include "tst_waylandworkspace.moc"
