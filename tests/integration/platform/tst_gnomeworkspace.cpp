// The GNOME workspace on a real headless GNOME Shell brought up by headless-gnome-shell.sh, with
// Quorvane's real Shell extension enabled in it: small Qt windows with chosen app ids, xterm on
// Xwayland, desktop entries in a private XDG_DATA_HOME that is also the only data dir of this
// process; the focus moved through the extension's test-only method, the extension switched off
// and on again through the Shell itself.
#include "ErrorLogCapture.h"
#include "GnomeShellTestClients.h"
#include "ManualClock.h"
#include "WaylandIdentityScenario.h"
#include "WaylandSessionTests.h"
#include "platform/WorkspaceFactory.h"
#include "platform/gnome/ExtensionMissingNotice.h"
#include "platform/gnome/GnomeWorkspace.h"
#include "platform/gnome/ShellExtensionReports.h"
#include "platform/x11/X11Workspace.h"
#include "scripting/ScriptingBus.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace {
using namespace WaylandSessionTests;

bool inFront(const Workspace& workspace, qint32 pid) {
    const auto front = workspace.frontmostApplication();
    return front && front->processIdentifier == pid;
}

// Switches Quorvane's extension off or on as the Extensions app does, through the Shell.
bool setExtensionEnabled(bool enabled) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"),
        enabled ? QStringLiteral("EnableExtension") : QStringLiteral("DisableExtension"));
    call << QStringLiteral("quorvane@quorvane.org");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool extensionOnBus() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QString::fromLatin1(ShellExtensionReports::kService));
}

const QString kNotifications =
    QStringLiteral("type='method_call',interface='org.freedesktop.Notifications',member='Notify'");
const QString kExtensionSignals = QStringLiteral("type='signal',path='%1'")
                                      .arg(QString::fromLatin1(ShellExtensionReports::kObjectPath));

// Every message of the session bus that matches `rule`, as dbus-monitor prints it: it sees what
// is sent to anyone.
class BusWatch {
public:
    explicit BusWatch(const QString& rule) {
        m_monitor.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--session"), rule});
    }
    ~BusWatch() {
        m_monitor.terminate();
        m_monitor.waitForFinished(5000);
    }
    BusWatch(const BusWatch&) = delete;
    BusWatch& operator=(const BusWatch&) = delete;

    bool isWatching() {
        // dbus-monitor says which connection it became before anything else.
        return m_monitor.waitForStarted(5000) &&
               QTest::qWaitFor([this] { return read().contains("NameAcquired"); }, 5000);
    }
    // How often `text` appeared in the messages so far.
    int count(const QByteArray& text) { return int(read().count(text)); }
    // The destination of each signal on `path` so far ("(null destination)" for one sent to
    // everyone).
    QStringList signalDestinations(const QString& path) {
        const QRegularExpression header(
            QStringLiteral("^signal .* destination=(\\S+) serial=\\d+ path=%1;")
                .arg(QRegularExpression::escape(path)),
            QRegularExpression::MultilineOption);
        QStringList destinations;
        for (const auto& match : header.globalMatch(QString::fromUtf8(read()))) {
            destinations.append(match.captured(1));
        }
        return destinations;
    }

private:
    const QByteArray& read() {
        m_output += m_monitor.readAllStandardOutput();
        return m_output;
    }
    QProcess m_monitor;
    QByteArray m_output;
};
// Counts the extension's signals that reach one connection.
class ExtensionSignals : public QObject {
    Q_OBJECT

public:
    explicit ExtensionSignals(QDBusConnection bus) {
        for (const char* member : {"ApplicationsChanged", "FocusChanged"}) {
            bus.connect(QString(), QString::fromLatin1(ShellExtensionReports::kObjectPath),
                        QString::fromLatin1(ShellExtensionReports::kInterface),
                        QString::fromLatin1(member), this, SLOT(take(QDBusMessage)));
        }
    }
    QStringList received;

private Q_SLOTS:
    void take(const QDBusMessage& message) { received.append(message.member()); }
};

QDBusMessage askExtension(const QDBusConnection& bus, const QString& method,
                          const QVariant& argument = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShellExtensionReports::kService),
        QString::fromLatin1(ShellExtensionReports::kObjectPath),
        QString::fromLatin1(ShellExtensionReports::kInterface), method);
    if (argument.isValid()) {
        call << argument;
    }
    return bus.call(call, QDBus::Block, 5000);
}

QString ownerOfQuorvanesName() {
    return QDBusConnection::sessionBus()
        .interface()
        ->serviceOwner(QString::fromLatin1(ScriptingBus::kService))
        .value();
}
}  // namespace

class GnomeWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void matchesEachWindowToItsApplication_data();
    void matchesEachWindowToItsApplication();
    void listsTheWindowsThereAtStartAndFollowsTheFocus();
    void fallsBackToXwaylandWithoutTheExtension();
    void tellsQuorvaneAlone();
    void saysSoWhenTheExtensionIsMissingAtStart();
    void eachProcessIsRecordedOnceUnderItsWindowsName();
    void choosesTheWorkspaceForTheSession_data();
    void choosesTheWorkspaceForTheSession();

private:
    GnomeShellTestClients m_clients;
};

void GnomeWorkspaceTest::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && extensionOnBus(),
             "run through headless-gnome-shell.sh");
    // The extension tells Quorvane alone: this process plays Quorvane.
    QVERIFY(GnomeShellTestClients::actAsQuorvane());
    qputenv("XDG_DATA_DIRS", qgetenv("XDG_DATA_HOME"));
    QVERIFY(writeApplications());
}

void GnomeWorkspaceTest::cleanup() {
    m_clients.stopAll();
    // A test that failed half-way may leave Quorvane's name unowned.
    if (ownerOfQuorvanesName() != QDBusConnection::sessionBus().baseService()) {
        QVERIFY(GnomeShellTestClients::actAsQuorvane());
    }
    // A test that failed half-way leaves the extension on for the next one.
    if (!extensionOnBus()) {
        QVERIFY(setExtensionEnabled(true));
        QTRY_VERIFY_WITH_TIMEOUT(extensionOnBus(), 10000);
    }
}

void GnomeWorkspaceTest::matchesEachWindowToItsApplication_data() {
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("bundleIdentifier");
    QTest::addColumn<QString>("name");

    QTest::newRow("app id as the desktop ID") << "wayland"
                                              << "qv.test.Notes"
                                              << "qv.test.Notes"
                                              << "Test Notes";
    QTest::newRow("app id against StartupWMClass") << "wayland"
                                                   << "QvEditor"
                                                   << "qv.test.Editor"
                                                   << "Test Editor";
    QTest::newRow("no entry: named after its program")
        << "wayland"
        << "qv-nothing" << QString() << "wayland-test-window";
    QTest::newRow("Xwayland client, by its class") << "xterm"
                                                   << "QvXterm"
                                                   << "qv.test.Xterm"
                                                   << "Test Xterm";
}

void GnomeWorkspaceTest::matchesEachWindowToItsApplication() {
    QFETCH(QString, client);
    QFETCH(QString, appId);
    QFETCH(QString, bundleIdentifier);
    QFETCH(QString, name);

    GnomeWorkspace workspace(QDBusConnection::sessionBus(), qgetenv("DISPLAY"));
    QTRY_VERIFY_WITH_TIMEOUT(workspace.isUsingExtension(), 10000);
    const QString title = QStringLiteral("Window of ") + appId;
    const qint32 pid = client == QLatin1String("xterm") ? m_clients.startXterm(appId, title)
                                                        : m_clients.startWindow(appId, title);
    QVERIFY(pid > 0);
    // The pid is the Shell's, which it has from the kernel: the very process we started.
    QTRY_VERIFY_WITH_TIMEOUT(find(workspace.runningApplications(), pid), 10000);
    const RunningApplication app = *find(workspace.runningApplications(), pid);
    QCOMPARE(app.bundleIdentifier.value_or(QString()), bundleIdentifier);
    QCOMPARE(app.localizedName.value_or(QString()), name);
    QCOMPARE(app.activationPolicy, ActivationPolicy::Regular);
    QVERIFY(GnomeShellTestClients::activate(title));
    QTRY_VERIFY_WITH_TIMEOUT(inFront(workspace, pid), 10000);
}

void GnomeWorkspaceTest::listsTheWindowsThereAtStartAndFollowsTheFocus() {
    const qint32 notes = m_clients.startWindow(QStringLiteral("qv.test.Notes"), "Notes");
    const qint32 viewer = m_clients.startWindow(QStringLiteral("qv.test.Viewer"), "Viewer");
    QVERIFY(notes > 0 && viewer > 0);
    QVERIFY(GnomeShellTestClients::activate(QStringLiteral("Viewer")));

    // First population, from the extension's first answer: both listed, the one with the focus
    // in front.
    GnomeWorkspace workspace(QDBusConnection::sessionBus(), qgetenv("DISPLAY"));
    QTRY_VERIFY_WITH_TIMEOUT(find(workspace.runningApplications(), notes) &&
                                 find(workspace.runningApplications(), viewer) &&
                                 inFront(workspace, viewer),
                             10000);
    QVERIFY(workspace.isUsingExtension());
    Preferences preferences(qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/focus.conf"));
    ManualClock clock;
    Monitor monitor(workspace, preferences, clock);
    EventLog log(workspace);

    QVERIFY(GnomeShellTestClients::activate(QStringLiteral("Notes")));
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), QList<qint32>{notes}, 10000);
    QCOMPARE(log.activated.last().bundleIdentifier, QStringLiteral("qv.test.Notes"));
    // Activating the window already in front is no activation.
    QVERIFY(GnomeShellTestClients::activate(QStringLiteral("Notes")));
    QVERIFY(GnomeShellTestClients::activate(QStringLiteral("Viewer")));
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids(), (QList<qint32>{notes, viewer}), 10000);

    // A new window: its application is listed before it is activated.
    log.events.clear();
    const qint32 editor = m_clients.startWindow(QStringLiteral("QvEditor"), "Editor");
    QVERIFY(editor > 0);
    QVERIFY(GnomeShellTestClients::activate(QStringLiteral("Editor")));
    QTRY_COMPARE_WITH_TIMEOUT(log.activatedPids().last(), editor, 10000);
    const qsizetype listed = log.events.indexOf(QStringLiteral("list"));
    QVERIFY(listed >= 0);
    QVERIFY(listed < log.events.indexOf(QStringLiteral("activate:%1").arg(editor)));
    QVERIFY(find(log.lists.first(), editor));
    QCOMPARE(log.activated.last().bundleIdentifier, QStringLiteral("qv.test.Editor"));

    // Closed: the application leaves the list and its record is stopped; the others stay.
    QVERIFY(m_clients.stop(editor));
    QTRY_VERIFY_WITH_TIMEOUT(!find(workspace.runningApplications(), editor), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(stopped(monitor, QStringLiteral("qv.test.Editor")), 10000);
    QVERIFY(record(monitor, QStringLiteral("qv.test.Notes"))->running);
    QVERIFY(record(monitor, QStringLiteral("qv.test.Viewer"))->running);
}

void GnomeWorkspaceTest::fallsBackToXwaylandWithoutTheExtension() {
    const qint32 notes = m_clients.startWindow(QStringLiteral("qv.test.Notes"), "Notes");
    const qint32 xterm = m_clients.startXterm(QStringLiteral("QvXterm"), "Xterm");
    QVERIFY(notes > 0 && xterm > 0);
    BusWatch notifications(kNotifications);
    QVERIFY(notifications.isWatching());
    ErrorLogCapture errors;

    GnomeWorkspace workspace(QDBusConnection::sessionBus(), qgetenv("DISPLAY"));
    QTRY_VERIFY_WITH_TIMEOUT(
        workspace.isUsingExtension() && find(workspace.runningApplications(), notes), 10000);
    EventLog log(workspace);

    // Switched off: Xwayland's windows are read instead, the Wayland-only one is gone, and the
    // user is told how to switch it on again.
    const qsizetype listsBefore = log.lists.size();
    QVERIFY(setExtensionEnabled(false));
    QTRY_VERIFY_WITH_TIMEOUT(workspace.isReadingXwayland(), 10000);
    QVERIFY(!workspace.isExtensionAvailable());
    QVERIFY(log.lists.size() > listsBefore);
    QVERIFY(!find(log.lists.last(), notes));
    // The Xwayland client runs throughout: no list on the way leaves it out.
    for (qsizetype i = listsBefore; i < log.lists.size(); ++i) {
        QVERIFY(find(log.lists.at(i), xterm));
    }
    QVERIFY(find(workspace.runningApplications(), xterm));
    const QByteArray command(ExtensionMissingNotice::kEnableCommand);
    QTRY_COMPARE_WITH_TIMEOUT(notifications.count(command), 1, 10000);
    QCOMPARE(errors.messages.filter(QString::fromLatin1(command)).size(), 1);

    // On again: the extension takes over, with every window.
    QVERIFY(setExtensionEnabled(true));
    QTRY_VERIFY_WITH_TIMEOUT(workspace.isUsingExtension(), 10000);
    QVERIFY(find(log.lists.last(), notes));
    QVERIFY(find(log.lists.last(), xterm));

    // Off once more: said once per run, not each time.
    QVERIFY(setExtensionEnabled(false));
    QTRY_VERIFY_WITH_TIMEOUT(workspace.isReadingXwayland(), 10000);
    QVERIFY(setExtensionEnabled(true));
    QTRY_VERIFY_WITH_TIMEOUT(workspace.isUsingExtension(), 10000);
    QCOMPARE(notifications.count(command), 1);
    QCOMPARE(errors.messages.filter(QString::fromLatin1(command)).size(), 1);
}

void GnomeWorkspaceTest::tellsQuorvaneAlone() {
    BusWatch extensionSignals(kExtensionSignals);
    QVERIFY(extensionSignals.isWatching());
    // Another program of the session, listening for the extension's signals.
    const QString otherName = QStringLiteral("another program");
    QDBusConnection other =
        QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), otherName);
    const auto disconnect =
        qScopeGuard([&otherName] { QDBusConnection::disconnectFromBus(otherName); });
    ExtensionSignals toOther(other);
    ExtensionSignals toQuorvane(QDBusConnection::sessionBus());

    // It asks, and is refused, the tests' own method as much as the list.
    const QString window = QStringLiteral("Told");
    QVERIFY(m_clients.startWindow(QStringLiteral("qv.test.Notes"), window) > 0);
    const QString denied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    QCOMPARE(askExtension(other, QStringLiteral("GetApplications")).errorName(), denied);
    QCOMPARE(askExtension(other, QStringLiteral("FindWindow"), window).errorName(), denied);

    // Quorvane is told of a new window and of the focus; the other program is told nothing.
    QVERIFY(GnomeShellTestClients::activate(window));
    QTRY_VERIFY_WITH_TIMEOUT(toQuorvane.received.contains(QStringLiteral("FocusChanged")), 10000);

    // While nobody owns Quorvane's name nobody is told, and nobody is answered.
    QVERIFY(QDBusConnection::sessionBus().unregisterService(
        QString::fromLatin1(ScriptingBus::kService)));
    QTRY_VERIFY_WITH_TIMEOUT(ownerOfQuorvanesName().isEmpty(), 5000);
    QCOMPARE(
        askExtension(QDBusConnection::sessionBus(), QStringLiteral("GetApplications")).errorName(),
        denied);
    QVERIFY(m_clients.start(QStringLiteral(QUORVANE_WAYLAND_TEST_WINDOW),
                            {QStringLiteral("qv.test.Viewer"), QStringLiteral("Unseen")}) > 0);
    QVERIFY(GnomeShellTestClients::actAsQuorvane());
    QTRY_VERIFY_WITH_TIMEOUT(GnomeShellTestClients::windowWithTitle(QStringLiteral("Unseen")),
                             10000);
    toQuorvane.received.clear();
    QVERIFY(GnomeShellTestClients::activate(QStringLiteral("Unseen")));
    QTRY_VERIFY_WITH_TIMEOUT(toQuorvane.received.contains(QStringLiteral("FocusChanged")), 10000);

    QCOMPARE(toOther.received, QStringList());
    // Every signal the extension sent went to Quorvane's connection, none to everyone.
    const QStringList destinations = extensionSignals.signalDestinations(
        QString::fromLatin1(ShellExtensionReports::kObjectPath));
    QVERIFY(!destinations.isEmpty());
    QCOMPARE(destinations,
             QStringList(destinations.size(), QDBusConnection::sessionBus().baseService()));
}

void GnomeWorkspaceTest::saysSoWhenTheExtensionIsMissingAtStart() {
    const qint32 xterm = m_clients.startXterm(QStringLiteral("QvXterm"), "Xterm");
    QVERIFY(xterm > 0);
    QVERIFY(setExtensionEnabled(false));
    QTRY_VERIFY_WITH_TIMEOUT(!extensionOnBus(), 10000);
    BusWatch notifications(kNotifications);
    QVERIFY(notifications.isWatching());
    ErrorLogCapture errors;

    // Chosen for the session all the same, reading Xwayland's windows from the start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    QString error;
    const std::unique_ptr<Workspace> chosen = createWorkspace(error, environment);
    auto* workspace = qobject_cast<GnomeWorkspace*>(chosen.get());
    QVERIFY2(workspace, qPrintable(error));
    QVERIFY(workspace->isReadingXwayland());
    QVERIFY(find(workspace->runningApplications(), xterm));
    const QByteArray command(ExtensionMissingNotice::kEnableCommand);
    QTRY_COMPARE_WITH_TIMEOUT(notifications.count(command), 1, 10000);
    QCOMPARE(errors.messages.filter(QString::fromLatin1(command)).size(), 1);

    // Enabled later: the extension takes over without another word.
    QVERIFY(setExtensionEnabled(true));
    QTRY_VERIFY_WITH_TIMEOUT(workspace->isUsingExtension(), 10000);
    QVERIFY(find(workspace->runningApplications(), xterm));
    QCOMPARE(notifications.count(command), 1);
}

void GnomeWorkspaceTest::choosesTheWorkspaceForTheSession_data() {
    QTest::addColumn<bool>("waylandDisplay");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("GNOME Wayland") << true << "GNOME"
                                   << "gnome";
    QTest::newRow("GNOME Wayland, among other names") << true << "ubuntu:GNOME"
                                                      << "gnome";
    QTest::newRow("GNOME on X11") << false << "GNOME"
                                  << "x11";
}

void GnomeWorkspaceTest::choosesTheWorkspaceForTheSession() {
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
    QCOMPARE(bool(qobject_cast<GnomeWorkspace*>(workspace.get())), chosen == "gnome");
    QCOMPARE(bool(qobject_cast<X11Workspace*>(workspace.get())), chosen == "x11");
}

void GnomeWorkspaceTest::eachProcessIsRecordedOnceUnderItsWindowsName() {
    const auto programs =
        WaylandIdentityScenario::install(QStringLiteral(QUORVANE_WAYLAND_TEST_WINDOW));
    QVERIFY(programs);
    WaylandIdentityScenario::Session session{
        [] {
            return std::unique_ptr<Workspace>(std::make_unique<GnomeWorkspace>(
                QDBusConnection::sessionBus(), qgetenv("DISPLAY")));
        },
        [this](const QString& program, const QString& appId, const QString& title, int lingerMs) {
            return m_clients.startWindow(program, appId, title, lingerMs);
        },
        [this](const QString& program, const QStringList& arguments) {
            return m_clients.start(program, arguments);
        },
        &GnomeShellTestClients::activate, &GnomeShellTestClients::close};
    WaylandIdentityScenario::run(session, *programs);
}

QTEST_MAIN(GnomeWorkspaceTest)
#include "tst_gnomeworkspace.moc"
