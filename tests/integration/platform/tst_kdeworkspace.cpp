// The KDE Plasma workspace on a real headless KWin brought up by headless-kwin.sh: small Qt
// windows with chosen app ids, xterm on Xwayland, desktop entries in a private XDG_DATA_HOME that
// is also the only data dir; the focus moved through KWin's own Walk Through Windows shortcut
// and window runner, windows closed through the runner.
#include "ErrorLogCapture.h"
#include "KWinTestClients.h"
#include "ManualClock.h"
#include "NotificationServer.h"
#include "OwnKWinSession.h"
#include "WaylandIdentityScenario.h"
#include "WaylandSessionTests.h"
#include "platform/WorkspaceFactory.h"
#include "platform/kde/KWinPanelPlacement.h"
#include "platform/kde/KWinScript.h"
#include "platform/kde/KWinWindowReports.h"
#include "platform/kde/KdeWorkspace.h"
#include "platform/x11/X11Workspace.h"
#include "services/Log.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <unistd.h>

namespace {
using namespace WaylandSessionTests;

bool ourScriptLoaded(const QString& name = QString::fromLatin1(KWinScript::kWatcherName),
                     const QDBusConnection& bus = QDBusConnection::sessionBus()) {
    QDBusMessage call = scriptingCall(QStringLiteral("isScriptLoaded"));
    call << name;
    const QDBusReply<bool> loaded = bus.call(call);
    return loaded.isValid() && loaded.value();
}

QStringList scriptFolders() {
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR"))
        .entryList({QStringLiteral("quorvane-kwin-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Runs a script of the test's own inside KWin, so KWin is the sender of what it calls: `calls`
// are callDBus(s, p, i, ...) lines, where s, p and i are our bus name, object and interface.
bool callUsFromKWin(const QString& name, const QString& calls) {
    const QString path =
        qEnvironmentVariable("QUORVANE_HEADLESS_TMP") + u'/' + name + QStringLiteral(".js");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QStringLiteral("const s = \"%1\", p = \"%2\", i = \"%3\";\n")
                       .arg(QDBusConnection::sessionBus().baseService(),
                            QString::fromLatin1(KWinWindowReports::kObjectPath),
                            QString::fromLatin1(KWinWindowReports::kInterface))
                       .toUtf8() +
                   calls.toUtf8()) < 0) {
        return false;
    }
    file.close();
    // The calls are on their way once the script has run.
    return KWinTestClients::runScript(path, name) && KWinTestClients::unloadScript(name);
}

bool inFront(const Workspace& workspace, qint32 pid) {
    const auto front = workspace.frontmostApplication();
    return front && front->processIdentifier == pid;
}

// KWin's number for a script it loaded without running it, or -1.
int loadScript(const QString& name, const QString& text) {
    const QString path =
        qEnvironmentVariable("QUORVANE_HEADLESS_TMP") + u'/' + name + QStringLiteral(".js");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        return -1;
    }
    file.close();
    QDBusMessage load = scriptingCall(QStringLiteral("loadScript"));
    load << path << name;
    const QDBusReply<int> id = QDBusConnection::sessionBus().call(load);
    return id.isValid() ? id.value() : -1;
}

}  // namespace

class KdeWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void matchesEachWindowToItsApplication_data();
    void matchesEachWindowToItsApplication();
    void listsTheWindowsThereAtStartAndFollowsTheFocus();
    void refusesCallsFromOtherConnections();
    void refusesKWinsCallsThatAreNoReports();
    void ownWindowsAreNoActivation();
    void replacesAStaleScriptAndUnloadsItsOwn();
    void followsKWinAwayAndBack();
    void tracksAfterAnotherScriptWasUnloaded();
    void saysOnceWhenTheScriptNeverReports();
    void placesThePanelWindow();
    void eachProcessIsRecordedOnceUnderItsWindowsName();
    void choosesTheWorkspaceForTheSession_data();
    void choosesTheWorkspaceForTheSession();

private:
    KWinTestClients m_clients;
};

void KdeWorkspaceTest::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                 KdeWorkspace::canTrack(QDBusConnection::sessionBus()),
             "run through headless-kwin.sh");
    qputenv("XDG_DATA_DIRS", qgetenv("XDG_DATA_HOME"));
    QVERIFY(writeApplications());
}

void KdeWorkspaceTest::cleanup() {
    m_clients.stopAll();
}

void KdeWorkspaceTest::matchesEachWindowToItsApplication_data() {
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("bundleIdentifier");
    QTest::addColumn<QString>("name");

    QTest::newRow("desktop file name") << "wayland"
                                       << "qv.test.Notes"
                                       << "qv.test.Notes"
                                       << "Test Notes";
    QTest::newRow("class against StartupWMClass") << "wayland"
                                                  << "QvEditor"
                                                  << "qv.test.Editor"
                                                  << "Test Editor";
    QTest::newRow("no entry: named after its program")
        << "wayland"
        << "qv-nothing" << QString() << "wayland-test-window";
    QTest::newRow("Xwayland client, its class in KWin's lower case") << "xterm"
                                                                     << "QvXterm"
                                                                     << "qv.test.Xterm"
                                                                     << "Test Xterm";
}

void KdeWorkspaceTest::matchesEachWindowToItsApplication() {
    QFETCH(QString, client);
    QFETCH(QString, appId);
    QFETCH(QString, bundleIdentifier);
    QFETCH(QString, name);

    KdeWorkspace workspace(QDBusConnection::sessionBus());
    QVERIFY2(workspace.isTracking(), qPrintable(workspace.error()));
    const QString title = QStringLiteral("Window of ") + appId;
    const qint32 pid = client == QLatin1String("xterm") ? m_clients.startXterm(appId, title)
                                                        : m_clients.startWindow(appId, title);
    QVERIFY(pid > 0);
    // The pid is KWin's, which it has from the kernel: the very process we started.
    QTRY_VERIFY_WITH_TIMEOUT(find(workspace.runningApplications(), pid), 10000);
    const RunningApplication app = *find(workspace.runningApplications(), pid);
    QCOMPARE(app.bundleIdentifier.value_or(QString()), bundleIdentifier);
    QCOMPARE(app.localizedName.value_or(QString()), name);
    QCOMPARE(app.activationPolicy, ActivationPolicy::Regular);
    // A new window takes the focus in KWin.
    QTRY_VERIFY_WITH_TIMEOUT(inFront(workspace, pid), 10000);
}

void KdeWorkspaceTest::listsTheWindowsThereAtStartAndFollowsTheFocus() {
    const qint32 notes = m_clients.startWindow(QStringLiteral("qv.test.Notes"), "Notes");
    const qint32 viewer = m_clients.startWindow(QStringLiteral("qv.test.Viewer"), "Viewer");
    QVERIFY(notes > 0 && viewer > 0);

    // First population, from the script's first report: both listed, with the last one opened
    // (which KWin focused) in front.
    KdeWorkspace workspace(QDBusConnection::sessionBus());
    QVERIFY2(workspace.isTracking(), qPrintable(workspace.error()));
    QTRY_VERIFY_WITH_TIMEOUT(find(workspace.runningApplications(), notes) &&
                                 find(workspace.runningApplications(), viewer) &&
                                 inFront(workspace, viewer),
                             10000);
    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/focus.conf"));
    ManualClock clock;
    Monitor monitor(workspace, preferences, clock);
    EventLog log(workspace);

    // Alt+Tab goes back to the window before, and again to the one before that.
    QVERIFY(KWinTestClients::walkThroughWindows());
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), QList<qint32>{notes}, 10000);
    QCOMPARE(log.activated.last().bundleIdentifier, QStringLiteral("qv.test.Notes"));
    QVERIFY(KWinTestClients::walkThroughWindows());
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), (QList<qint32>{notes, viewer}), 10000);
    // Activating the window already in front is no activation.
    QVERIFY(KWinTestClients::activate(QStringLiteral("Viewer")));
    QVERIFY(KWinTestClients::activate(QStringLiteral("Notes")));
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), (QList<qint32>{notes, viewer, notes}), 10000);

    // A new window: its application is listed before it is activated.
    log.events.clear();
    const qint32 editor = m_clients.startWindow(QStringLiteral("QvEditor"), "Editor");
    QVERIFY(editor > 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids().last(), editor, 10000);
    const qsizetype listed = log.events.indexOf(QStringLiteral("list"));
    QVERIFY(listed >= 0);
    QVERIFY(listed < log.events.indexOf(QStringLiteral("activate:%1").arg(editor)));
    QVERIFY(find(log.lists.first(), editor));
    QCOMPARE(log.activated.last().bundleIdentifier, QStringLiteral("qv.test.Editor"));

    // Closed: the application leaves the list and its record is stopped; the others stay.
    // The test window quits with its last window.
    QVERIFY(KWinTestClients::close(QStringLiteral("Editor")));
    QTRY_VERIFY_WITH_TIMEOUT(!find(workspace.runningApplications(), editor), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(stopped(monitor, QStringLiteral("qv.test.Editor")), 10000);
    QVERIFY(record(monitor, QStringLiteral("qv.test.Notes"))->running);
    QVERIFY(record(monitor, QStringLiteral("qv.test.Viewer"))->running);
    // The focus went back to a window that was there: that is an activation too.
    QTRY_VERIFY_WITH_TIMEOUT(log.activatedPids().last() != editor, 10000);
}

void KdeWorkspaceTest::refusesCallsFromOtherConnections() {
    const qint32 notes = m_clients.startWindow(QStringLiteral("qv.test.Notes"), "Notes");
    const qint32 viewer = m_clients.startWindow(QStringLiteral("qv.test.Viewer"), "Viewer");
    QVERIFY(notes > 0 && viewer > 0);
    const auto notesWindow = KWinTestClients::windowWithTitle(QStringLiteral("Notes"));
    QVERIFY(notesWindow);
    KdeWorkspace workspace(QDBusConnection::sessionBus());
    QVERIFY(workspace.isTracking());
    QTRY_VERIFY_WITH_TIMEOUT(
        find(workspace.runningApplications(), notes) && inFront(workspace, viewer), 10000);
    EventLog log(workspace);

    // Another client of the same bus, as any program of the session could be.
    QDBusConnection foreign = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("foreign"));
    QVERIFY(foreign.isConnected());
    const auto callOurs = [&foreign](const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QDBusConnection::sessionBus().baseService(),
            QString::fromLatin1(KWinWindowReports::kObjectPath),
            QString::fromLatin1(KWinWindowReports::kInterface), method);
        call.setArguments(arguments);
        // Our own connection answers on this thread: wait for it with the event loop running.
        return foreign.call(call, QDBus::BlockWithGui, 5000);
    };
    const QVariantList intruder{QStringLiteral("{2d4b1c39-0c4b-4b1e-9a52-5a0f3c1d9e77}"),
                                QStringLiteral("qv.test.Viewer"),
                                QStringLiteral("qv.test.Viewer"),
                                QStringLiteral("Intruder"),
                                qint32(::getpid()),
                                QStringLiteral("qv.test.Viewer"),
                                false};
    const QList<std::pair<QString, QVariantList>> calls{
        {QStringLiteral("WindowActivated"), intruder},
        {QStringLiteral("WindowAdded"), intruder},
        {QStringLiteral("WindowRemoved"), {*notesWindow}},
        {QStringLiteral("ActivationCleared"), {}},
        {QStringLiteral("Ready"), {}},
        {QStringLiteral("NoSuchMethod"), {}},
    };
    QList<LogEntry> errors;
    Log::setSink([&errors](const LogEntry& entry) {
        if (entry.level == LogLevel::Error) {
            errors.append(entry);
        }
    });
    for (const auto& [method, arguments] : calls) {
        const QDBusMessage reply = callOurs(method, arguments);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    }
    Log::setSink({});
    // Logged, once for the sender however often it calls.
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().message.contains(foreign.baseService()));
    QDBusConnection::disconnectFromBus(QStringLiteral("foreign"));

    // Nothing of it took: the windows, the list and the window in front are KWin's alone.
    QCoreApplication::processEvents();
    QVERIFY(log.events.isEmpty());
    QVERIFY(find(workspace.runningApplications(), notes));
    QVERIFY(!find(workspace.runningApplications(), ::getpid()));
    QVERIFY(inFront(workspace, viewer));
    // And KWin's own calls still pass.
    QVERIFY(KWinTestClients::activate(QStringLiteral("Notes")));
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), QList<qint32>{notes}, 10000);
}

void KdeWorkspaceTest::refusesKWinsCallsThatAreNoReports() {
    const qint32 notes = m_clients.startWindow(QStringLiteral("qv.test.Notes"), "Notes");
    QVERIFY(notes > 0);
    KdeWorkspace workspace(QDBusConnection::sessionBus());
    QVERIFY(workspace.isTracking());
    QTRY_VERIFY_WITH_TIMEOUT(inFront(workspace, notes), 10000);
    EventLog log(workspace);
    QStringList errors;
    Log::setSink([&errors](const LogEntry& entry) {
        if (entry.level == LogLevel::Error) {
            errors.append(entry.message);
        }
    });

    // Reports of a viewer window of this very process, each with one thing wrong.
    QVERIFY(callUsFromKWin(QStringLiteral("quorvane-test-bad-reports"),
                           QStringLiteral(R"(
// Not KWin's kind of id.
callDBus(s, p, i, "WindowActivated", "../x", "qv.test.Viewer", "v", "V", %1, "qv.test.Viewer", false);
// The pid as a text.
callDBus(s, p, i, "WindowActivated", "%2", "qv.test.Viewer", "v", "V", "%1", "qv.test.Viewer", false);
// One argument short.
callDBus(s, p, i, "WindowAdded", "%2", "qv.test.Viewer", "v", "V", %1, "qv.test.Viewer");
// A number for an id.
callDBus(s, p, i, "WindowRemoved", 5);
)")
                               .arg(QString::number(::getpid()),
                                    QStringLiteral("{2d4b1c39-0c4b-4b1e-9a52-5a0f3c1d9e77}"))));
    // Each method's refusal logged once.
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 3, 10000);
    Log::setSink({});
    QVERIFY(errors.at(0).contains(QLatin1String("WindowActivated")));
    QVERIFY(errors.at(1).contains(QLatin1String("WindowAdded")));
    QVERIFY(errors.at(2).contains(QLatin1String("WindowRemoved")));
    QVERIFY(log.events.isEmpty());
    QVERIFY(!find(workspace.runningApplications(), ::getpid()));
    QVERIFY(find(workspace.runningApplications(), notes));
    QVERIFY(inFront(workspace, notes));
}

void KdeWorkspaceTest::ownWindowsAreNoActivation() {
    const qint32 notes = m_clients.startWindow(QStringLiteral("qv.test.Notes"), "Notes");
    QVERIFY(notes > 0);
    KdeWorkspace workspace(QDBusConnection::sessionBus());
    QVERIFY(workspace.isTracking());
    QTRY_VERIFY_WITH_TIMEOUT(inFront(workspace, notes), 10000);
    EventLog log(workspace);

    // KWin puts a window of this very process in front, as it would Quorvane's panel (a script
    // of the test's own says so, for this process has no Wayland window of its own).
    QVERIFY(callUsFromKWin(QStringLiteral("quorvane-test-own-window"), QStringLiteral(R"(
callDBus(s, p, i, "WindowActivated", "{6f1db22e-e233-48fb-985e-1c98b081edf6}", "qv.test.Viewer",
         "own", "Own", %1, "qv.test.Viewer", false);
)")
                                                                           .arg(::getpid())));
    // Neither listed nor activated: what was in front stays so. The next window KWin puts in
    // front is reported after it, so its activation is the first one seen.
    const qint32 viewer = m_clients.startWindow(QStringLiteral("qv.test.Viewer"), "Viewer");
    QVERIFY(viewer > 0);
    QVERIFY(KWinTestClients::activate(QStringLiteral("Viewer")));
    QTRY_VERIFY_WITH_TIMEOUT(!log.activatedPids().isEmpty(), 10000);
    QCOMPARE(log.activatedPids(), QList<qint32>{viewer});
    QVERIFY(!find(workspace.runningApplications(), ::getpid()));
}

void KdeWorkspaceTest::replacesAStaleScriptAndUnloadsItsOwn() {
    // What a run that crashed leaves behind: a script of ours that calls a bus name now gone.
    const QString stale =
        qEnvironmentVariable("QUORVANE_HEADLESS_TMP") + QStringLiteral("/stale.js");
    {
        QFile file(stale);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("callDBus(\":1.99999\", \"/gone\", \"gone.Gone\", \"Gone\");\n");
    }
    QDBusMessage load = scriptingCall(QStringLiteral("loadScript"));
    load << stale << QString::fromLatin1(KWinScript::kWatcherName);
    const QDBusReply<int> staleId = QDBusConnection::sessionBus().call(load);
    QVERIFY(staleId.isValid() && staleId.value() >= 0);
    QVERIFY(ourScriptLoaded());

    const qint32 notes = m_clients.startWindow(QStringLiteral("qv.test.Notes"), "Notes");
    QVERIFY(notes > 0);
    {
        KdeWorkspace workspace(QDBusConnection::sessionBus());
        QVERIFY2(workspace.isTracking(), qPrintable(workspace.error()));
        QTRY_VERIFY_WITH_TIMEOUT(inFront(workspace, notes), 10000);
        QVERIFY(ourScriptLoaded());
        QCOMPARE(scriptFolders().size(), 1);
    }
    // Gone with the workspace: the script from KWin, its file from the runtime folder.
    QVERIFY(!ourScriptLoaded());
    QVERIFY(scriptFolders().isEmpty());
}

void KdeWorkspaceTest::followsKWinAwayAndBack() {
    // A bus and a KWin of our own, so KWin can go away and come back.
    OwnKWinSession session;
    QVERIFY(session.start());
    const QDBusConnection bus = session.bus();
    const qint32 firstKWin = session.kwin();
    const qint32 notes = session.startWindow(QStringLiteral("qv.test.Notes"));
    QVERIFY(notes > 0);
    KdeWorkspace workspace(bus);
    QVERIFY2(workspace.isTracking(), qPrintable(workspace.error()));
    QTRY_VERIFY_WITH_TIMEOUT(inFront(workspace, notes), 10000);

    QStringList errors;
    Log::setSink([&errors](const LogEntry& entry) {
        if (entry.level == LogLevel::Error) {
            errors.append(entry.message);
        }
    });
    QCOMPARE(::kill(firstKWin, SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 10000);
    QVERIFY(errors.first().contains(QLatin1String("KWin left")));
    QVERIFY(!workspace.frontmostApplication());

    // Back: our script runs in the new KWin, which reports its windows to us.
    QVERIFY(session.startKWin() > 0);
    const qint32 viewer = session.startWindow(QStringLiteral("qv.test.Viewer"));
    QVERIFY(viewer > 0);
    QTRY_VERIFY2_WITH_TIMEOUT(inFront(workspace, viewer), qPrintable(errors.join(u'|')), 15000);
    Log::setSink({});
    QCOMPARE(errors.size(), 1);
    QCOMPARE(workspace.runningApplications().size(), 1);
}

void KdeWorkspaceTest::tracksAfterAnotherScriptWasUnloaded() {
    // Two scripts of someone else's, the first unloaded again, as a user's scripts and our own
    // panel placement come and go.
    const QString idle = QStringLiteral("// Loaded, and never doing anything.\n");
    QVERIFY(loadScript(QStringLiteral("quorvane-test-first"), idle) >= 0);
    const int second = loadScript(QStringLiteral("quorvane-test-second"), idle);
    QVERIFY(second >= 0);
    QVERIFY(KWinTestClients::unloadScript(QStringLiteral("quorvane-test-first")));
    // KWin numbers the next script it loads with the count of those loaded: the second's number.
    QCOMPARE(loadScript(QStringLiteral("quorvane-test-probe"), idle), second);
    QVERIFY(KWinTestClients::unloadScript(QStringLiteral("quorvane-test-probe")));

    const qint32 notes = m_clients.startWindow(QStringLiteral("qv.test.Notes"), "Notes");
    QVERIFY(notes > 0);
    ErrorLogCapture errors;
    {
        KdeWorkspace workspace(QDBusConnection::sessionBus());
        QVERIFY2(workspace.isTracking(), qPrintable(workspace.error()));
        QTRY_VERIFY_WITH_TIMEOUT(inFront(workspace, notes), 10000);
        EventLog log(workspace);
        const qint32 viewer = m_clients.startWindow(QStringLiteral("qv.test.Viewer"), "Viewer");
        QVERIFY(viewer > 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), QList<qint32>{viewer}, 10000);
        QVERIFY(KWinTestClients::walkThroughWindows());
        QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), (QList<qint32>{viewer, notes}), 10000);
    }
    // Our script ran the first time it was loaded: nothing was retried, nobody was told.
    QVERIFY2(errors.messages.isEmpty(), qPrintable(errors.messages.join(u'|')));
    QVERIFY(KWinTestClients::unloadScript(QStringLiteral("quorvane-test-second")));
}

void KdeWorkspaceTest::saysOnceWhenTheScriptNeverReports() {
    // A bus whose policy lets nobody call our report object, as a confined session's may: KWin
    // loads and runs the script, but nothing it says reaches us.
    OwnKWinSession session;
    QVERIFY(session.start(
        QStringLiteral("<policy context=\"default\"><deny send_interface=\"%1\"/></policy>")
            .arg(QString::fromLatin1(KWinWindowReports::kInterface))));
    NotificationServer notifications(session.address());
    QVERIFY(notifications.start());
    QVERIFY(session.startWindow(QStringLiteral("qv.test.Notes")) > 0);
    ErrorLogCapture errors;

    KdeWorkspace workspace(session.bus());
    // KWin took the script and says it runs it: only its silence tells otherwise.
    QVERIFY2(workspace.isTracking(), qPrintable(workspace.error()));
    const auto told = [&errors] {
        return errors.messages.filter(QLatin1String("cannot see KDE's windows")).size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(told(), 1, 15000);
    // Loaded once more under its other name before the user was told.
    QCOMPARE(errors.messages.size(), 2);
    QVERIFY(errors.messages.first().contains(QLatin1String(KdeWorkspace::kReloadedWatcherName)));
    QTRY_COMPARE_WITH_TIMEOUT(notifications.received.size(), 1, 10000);
    const QVariantList notice = notifications.received.first();
    QVERIFY(notice.at(2).toString().contains(QLatin1String("cannot see KDE's windows")));
    QVERIFY(notice.at(3).toString().contains(QLatin1String("window script")));
    QVERIFY(!workspace.frontmostApplication());
    // The silent first one is gone; the second stays, should KWin run it after all.
    QVERIFY(!ourScriptLoaded(QString::fromLatin1(KWinScript::kWatcherName), session.bus()));
    QVERIFY(
        ourScriptLoaded(QString::fromLatin1(KdeWorkspace::kReloadedWatcherName), session.bus()));
}

void KdeWorkspaceTest::placesThePanelWindow() {
    const auto position = [](const QString& title) -> std::optional<QPoint> {
        const auto window = KWinTestClients::windowWithTitle(title);
        if (!window) {
            return std::nullopt;
        }
        QDBusMessage info = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
            QStringLiteral("getWindowInfo"));
        info << *window;
        const QDBusReply<QVariantMap> reply = QDBusConnection::sessionBus().call(info);
        if (!reply.isValid()) {
            return std::nullopt;
        }
        return QPoint(qRound(reply.value().value(QStringLiteral("x")).toDouble()),
                      qRound(reply.value().value(QStringLiteral("y")).toDouble()));
    };

    // A window already there, of the process the placement is for.
    const QString title = QStringLiteral("Panel \"%3\" of a kind");
    const qint32 panel = m_clients.startWindow(QStringLiteral("qv.test.Panel"), title);
    QVERIFY(panel > 0);
    KWinPanelPlacement placement(QDBusConnection::sessionBus(), panel);
    placement.place(title, QRect(210, 140, 320, 200));
    QTRY_COMPARE_WITH_TIMEOUT(position(title), std::optional<QPoint>(QPoint(210, 140)), 10000);
    // The placement follows the process: another one's window of that title is left alone.
    const qint32 other = m_clients.startWindow(QStringLiteral("qv.test.Other"), "Other");
    QVERIFY(other > 0);
    const auto before = position(QStringLiteral("Other"));
    QVERIFY(before && *before != QPoint(400, 300));
    placement.place(QStringLiteral("Other"), QRect(400, 300, 320, 200));
    // KWin has run the script once a later one of ours is loaded: placing the panel again.
    placement.place(title, QRect(220, 150, 320, 200));
    QTRY_COMPARE_WITH_TIMEOUT(position(title), std::optional<QPoint>(QPoint(220, 150)), 10000);
    QCOMPARE(position(QStringLiteral("Other")), before);
}

void KdeWorkspaceTest::choosesTheWorkspaceForTheSession_data() {
    QTest::addColumn<bool>("waylandDisplay");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("Plasma Wayland") << true << "KDE"
                                    << "kde";
    QTest::newRow("Plasma Wayland, among other names") << true << "foo:kde"
                                                       << "kde";
    QTest::newRow("Plasma on X11") << false << "KDE"
                                   << "x11";
    QTest::newRow("another Wayland desktop") << true << "sway"
                                             << "x11";
}

void KdeWorkspaceTest::choosesTheWorkspaceForTheSession() {
    QFETCH(bool, waylandDisplay);
    QFETCH(QString, desktop);
    QFETCH(QString, chosen);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    if (!waylandDisplay) {
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
    }
    QString error;
    const std::unique_ptr<Workspace> workspace = createWorkspace(error, environment);
    QVERIFY2(workspace, qPrintable(error));
    QCOMPARE(bool(qobject_cast<KdeWorkspace*>(workspace.get())), chosen == "kde");
    QCOMPARE(bool(qobject_cast<X11Workspace*>(workspace.get())), chosen == "x11");
}

void KdeWorkspaceTest::eachProcessIsRecordedOnceUnderItsWindowsName() {
    const auto programs =
        WaylandIdentityScenario::install(QStringLiteral(QUORVANE_WAYLAND_TEST_WINDOW));
    QVERIFY(programs);
    WaylandIdentityScenario::Session session{
        [] {
            return std::unique_ptr<Workspace>(
                std::make_unique<KdeWorkspace>(QDBusConnection::sessionBus()));
        },
        [this](const QString& program, const QString& appId, const QString& title, int lingerMs) {
            return m_clients.startWindow(program, appId, title, lingerMs);
        },
        [this](const QString& program, const QStringList& arguments) {
            return m_clients.start(program, arguments);
        },
        &KWinTestClients::activate, &KWinTestClients::close};
    WaylandIdentityScenario::run(session, *programs);
}

QTEST_MAIN(KdeWorkspaceTest)
#include "tst_kdeworkspace.moc"
