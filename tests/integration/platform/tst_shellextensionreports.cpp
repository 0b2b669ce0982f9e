// The client of Quorvane's GNOME Shell extension on a private bus, against a stand-in for GNOME
// Shell on a connection of its own (owning org.gnome.Shell and the extension's name, answering
// GetApplications with what each test writes) and against other connections of the same bus:
// what it takes, and what it refuses from whom; and the GNOME workspace over it, on an X server
// standing in for Xwayland, while what it answers is refused. The real extension in a real GNOME
// Shell is tst_gnomeworkspace's.
#include "ErrorLogCapture.h"
#include "platform/gnome/ExtensionMissingNotice.h"
#include "platform/gnome/GnomeWorkspace.h"
#include "platform/gnome/ShellExtensionReports.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {
struct FakeWindow {
    quint64 id = 0;
    qint32 pid = 0;
    QString wmClass;
    QString wmClassInstance;
    bool skipTaskbar = false;
    bool normalOrDialog = true;
};

struct FakeApplication {
    QString desktopFileId;
    QList<FakeWindow> windows;
};

QDBusArgument& operator<<(QDBusArgument& argument, const FakeWindow& window) {
    argument.beginStructure();
    argument << window.id << window.pid << window.wmClass << window.wmClassInstance
             << window.skipTaskbar << window.normalOrDialog;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, FakeWindow& window) {
    argument.beginStructure();
    argument >> window.id >> window.pid >> window.wmClass >> window.wmClassInstance >>
        window.skipTaskbar >> window.normalOrDialog;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const FakeApplication& application) {
    argument.beginStructure();
    argument << application.desktopFileId << application.windows;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, FakeApplication& application) {
    argument.beginStructure();
    argument >> application.desktopFileId >> application.windows;
    argument.endStructure();
    return argument;
}
}  // namespace

Q_DECLARE_METATYPE(FakeWindow)
Q_DECLARE_METATYPE(FakeApplication)

namespace {
QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

// GNOME Shell as far as the client can tell: a connection that owns org.gnome.Shell and the
// extension's name and answers GetApplications with `reply`'s arguments.
class FakeShell : public QDBusVirtualObject {
public:
    explicit FakeShell(const QString& name)
        : m_bus(QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                              name)) {
        m_bus.registerVirtualObject(latin1(ShellExtensionReports::kObjectPath), this);
    }
    ~FakeShell() override {
        const QString name = m_bus.name();
        m_bus.unregisterObject(latin1(ShellExtensionReports::kObjectPath));
        QDBusConnection::disconnectFromBus(name);
    }

    QDBusConnection& bus() { return m_bus; }
    bool own(const char* service) { return m_bus.registerService(latin1(service)); }
    bool disown(const char* service) { return m_bus.unregisterService(latin1(service)); }
    bool ownBoth() {
        return own(ShellExtensionReports::kShellService) && own(ShellExtensionReports::kService);
    }
    // To the client's connection alone, as the extension sends them to Quorvane's.
    bool emitSignal(const QString& member, const QVariantList& arguments = {}) {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            QDBusConnection::sessionBus().baseService(), latin1(ShellExtensionReports::kObjectPath),
            latin1(ShellExtensionReports::kInterface), member);
        signal.setArguments(arguments);
        return m_bus.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() != QLatin1String("GetApplications")) {
            return false;
        }
        ++calls;
        QDBusMessage answer = message.createReply();
        answer.setArguments(reply);
        m_bus.send(answer);
        return true;
    }

    QVariantList reply;
    int calls = 0;

private:
    QDBusConnection m_bus;
};

QVariantList listOf(const QList<FakeApplication>& applications, quint64 focus) {
    return {QVariant::fromValue(applications), QVariant::fromValue(focus)};
}

const FakeWindow kNotes{11,    4242, QStringLiteral("qv.test.Notes"), QStringLiteral("qv.Notes"),
                        false, true};
const FakeWindow kTerminal{12, 4343, QStringLiteral("foot"), QStringLiteral("foot"), false, true};

QList<quint64> idsOf(const QList<ShellWindow>& windows) {
    QList<quint64> ids;
    for (const ShellWindow& window : windows) {
        ids.append(window.id);
    }
    return ids;
}

// Every signal on the extension's path that reaches this process's connection, from anyone: the
// client under test is handed each one in the same turn, so once this has seen a signal the
// client has had it too.
class SignalWatch : public QObject {
    Q_OBJECT

public:
    SignalWatch() {
        for (const char* member : {"ApplicationsChanged", "FocusChanged"}) {
            QDBusConnection::sessionBus().connect(QString(),
                                                  latin1(ShellExtensionReports::kObjectPath),
                                                  latin1(ShellExtensionReports::kInterface),
                                                  latin1(member), this, SLOT(see(QDBusMessage)));
        }
    }
    int seen = 0;

    // Waits until `count` signals arrived, and the client had its turn with the last.
    bool waitFor(int count) {
        if (!QTest::qWaitFor([&] { return seen >= count; }, 5000)) {
            return false;
        }
        QCoreApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    void see(const QDBusMessage&) { ++seen; }
};

}  // namespace

class ShellExtensionReportsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsTheWindowsAndFollowsTheFocus();
    void refusesRepliesThatAreNoList_data();
    void refusesRepliesThatAreNoList();
    void ignoresSignalsOfOtherConnections();
    void trustsNoExtensionOutsideTheShell();
    void followsTheExtensionAwayAndBack();
    void readsXwaylandWhileTheListIsRefused();
};

void ShellExtensionReportsTest::initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run on a private session bus");
    qDBusRegisterMetaType<FakeWindow>();
    qDBusRegisterMetaType<QList<FakeWindow>>();
    qDBusRegisterMetaType<FakeApplication>();
    qDBusRegisterMetaType<QList<FakeApplication>>();
}

void ShellExtensionReportsTest::listsTheWindowsAndFollowsTheFocus() {
    FakeShell shell(QStringLiteral("shell"));
    shell.reply = listOf(
        {{QStringLiteral("qv.test.Notes.desktop"), {kNotes}}, {QString(), {kTerminal}}}, kNotes.id);
    QVERIFY(shell.ownBoth());

    ShellExtensionReports reports(QDBusConnection::sessionBus());
    QVERIFY(reports.isAvailable());
    QSignalSpy windows(&reports, &ShellExtensionReports::windowsChanged);
    QSignalSpy focus(&reports, &ShellExtensionReports::focusChanged);
    QVERIFY(windows.wait(5000));
    const auto first = windows.takeFirst();
    const auto listed = first.at(0).value<QList<ShellWindow>>();
    QCOMPARE(idsOf(listed), (QList<quint64>{11, 12}));
    QCOMPARE(listed.at(0).desktopId, QStringLiteral("qv.test.Notes"));
    QCOMPARE(listed.at(0).pid, std::optional<qint32>(4242));
    QCOMPARE(listed.at(0).wmClass, QStringLiteral("qv.test.Notes"));
    QCOMPARE(listed.at(0).wmClassInstance, QStringLiteral("qv.Notes"));
    QCOMPARE(listed.at(1).desktopId, QString());
    QCOMPARE(first.at(1).toULongLong(), kNotes.id);

    QVERIFY(shell.emitSignal(QStringLiteral("FocusChanged"), {QVariant::fromValue(quint64(12))}));
    QVERIFY(focus.wait(5000));
    QCOMPARE(focus.takeFirst().at(0).toULongLong(), quint64(12));
    QVERIFY(shell.emitSignal(QStringLiteral("FocusChanged"), {QVariant::fromValue(quint64(0))}));
    QVERIFY(focus.wait(5000));
    QCOMPARE(focus.takeFirst().at(0).toULongLong(), quint64(0));

    // A burst of changes: fetched one at a time, the last list is the one that holds.
    shell.reply = listOf({{QString(), {kTerminal}}}, 0);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(shell.emitSignal(QStringLiteral("ApplicationsChanged")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        !windows.isEmpty() &&
            idsOf(windows.last().at(0).value<QList<ShellWindow>>()) == QList<quint64>{12},
        5000);
}

void ShellExtensionReportsTest::refusesRepliesThatAreNoList_data() {
    QTest::addColumn<QVariantList>("reply");

    QTest::newRow("nothing") << QVariantList();
    QTest::newRow("a text") << QVariantList{QStringLiteral("windows")};
    QTest::newRow("the list without the focus")
        << QVariantList{QVariant::fromValue(QList<FakeApplication>{{QString(), {kNotes}}})};
    QTest::newRow("the focus as a signed number")
        << QVariantList{QVariant::fromValue(QList<FakeApplication>{{QString(), {kNotes}}}),
                        QVariant::fromValue(qint64(11))};
    FakeWindow windowZero = kNotes;
    windowZero.id = 0;
    QTest::newRow("a window with id 0") << listOf({{QString(), {kTerminal, windowZero}}}, 0);
    FakeWindow badPid = kNotes;
    badPid.pid = 4194305;
    QTest::newRow("a pid above the kernel's limit") << listOf({{QString(), {badPid}}}, 0);
}

void ShellExtensionReportsTest::refusesRepliesThatAreNoList() {
    QFETCH(QVariantList, reply);
    FakeShell shell(QStringLiteral("shell"));
    shell.reply = reply;
    QVERIFY(shell.ownBoth());

    ErrorLogCapture errors;
    ShellExtensionReports reports(QDBusConnection::sessionBus());
    QSignalSpy windows(&reports, &ShellExtensionReports::windowsChanged);
    QTRY_COMPARE_WITH_TIMEOUT(errors.messages.size(), 1, 5000);
    QVERIFY(errors.messages.first().contains(QLatin1String("Refused")));
    // Refused again on the next change, without another log entry.
    QVERIFY(shell.emitSignal(QStringLiteral("ApplicationsChanged")));
    QTRY_COMPARE_WITH_TIMEOUT(shell.calls, 2, 5000);
    QCoreApplication::processEvents();
    QCOMPARE(errors.messages.size(), 1);
    QVERIFY(windows.isEmpty());

    // A list that is one is taken again.
    shell.reply = listOf({{QString(), {kNotes}}}, 0);
    QVERIFY(shell.emitSignal(QStringLiteral("ApplicationsChanged")));
    QVERIFY(windows.wait(5000));
}

void ShellExtensionReportsTest::ignoresSignalsOfOtherConnections() {
    FakeShell shell(QStringLiteral("shell"));
    shell.reply = listOf({{QString(), {kNotes}}}, 0);
    QVERIFY(shell.ownBoth());
    ShellExtensionReports reports(QDBusConnection::sessionBus());
    QSignalSpy windows(&reports, &ShellExtensionReports::windowsChanged);
    QSignalSpy focus(&reports, &ShellExtensionReports::focusChanged);
    QVERIFY(windows.wait(5000));
    const int callsBefore = shell.calls;

    // Another client of the bus, as any program of the session could be, sends the extension's
    // signals on its path.
    ErrorLogCapture errors;
    SignalWatch watch;
    FakeShell foreign(QStringLiteral("foreign"));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(
            foreign.emitSignal(QStringLiteral("FocusChanged"), {QVariant::fromValue(quint64(11))}));
        QVERIFY(foreign.emitSignal(QStringLiteral("ApplicationsChanged")));
    }
    QVERIFY(watch.waitFor(6));
    QVERIFY(focus.isEmpty());
    QCOMPARE(shell.calls, callsBefore);
    // Logged once for the sender, however often it sends.
    QCOMPARE(errors.messages.size(), 1);
    QVERIFY(errors.messages.first().contains(foreign.bus().baseService()));

    // The extension's own connection with a signal of the wrong shape is not taken either.
    QVERIFY(shell.emitSignal(QStringLiteral("FocusChanged"), {QStringLiteral("11")}));
    QVERIFY(shell.emitSignal(QStringLiteral("FocusChanged"), {QVariant::fromValue(quint64(12))}));
    QVERIFY(focus.wait(5000));
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus.first().at(0).toULongLong(), quint64(12));
    QCOMPARE(errors.messages.size(), 2);
}

void ShellExtensionReportsTest::trustsNoExtensionOutsideTheShell() {
    FakeShell shell(QStringLiteral("shell"));
    QVERIFY(shell.own(ShellExtensionReports::kShellService));
    // The extension's name, taken by another program before the Shell could.
    FakeShell squatter(QStringLiteral("squatter"));
    squatter.reply = listOf({{QString(), {kNotes}}}, 0);
    QVERIFY(squatter.own(ShellExtensionReports::kService));

    ShellExtensionReports reports(QDBusConnection::sessionBus());
    QVERIFY(!reports.isAvailable());
    QSignalSpy windows(&reports, &ShellExtensionReports::windowsChanged);
    QSignalSpy focus(&reports, &ShellExtensionReports::focusChanged);
    SignalWatch watch;
    QVERIFY(squatter.emitSignal(QStringLiteral("ApplicationsChanged")));
    QVERIFY(
        squatter.emitSignal(QStringLiteral("FocusChanged"), {QVariant::fromValue(quint64(11))}));
    QVERIFY(watch.waitFor(2));
    QVERIFY(windows.isEmpty() && focus.isEmpty());
    QCOMPARE(squatter.calls, 0);

    // Once the squatter lets go and the Shell takes its extension's name, the Shell is heard.
    QSignalSpy availability(&reports, &ShellExtensionReports::availabilityChanged);
    shell.reply = listOf({{QString(), {kTerminal}}}, 0);
    QVERIFY(squatter.disown(ShellExtensionReports::kService));
    QVERIFY(shell.own(ShellExtensionReports::kService));
    QVERIFY(windows.wait(5000));
    QCOMPARE(idsOf(windows.first().at(0).value<QList<ShellWindow>>()), QList<quint64>{12});
    QCOMPARE(availability.size(), 1);
    QCOMPARE(availability.first().at(0).toBool(), true);
}

void ShellExtensionReportsTest::followsTheExtensionAwayAndBack() {
    FakeShell shell(QStringLiteral("shell"));
    shell.reply = listOf({{QString(), {kNotes}}}, 0);
    QVERIFY(shell.ownBoth());
    ShellExtensionReports reports(QDBusConnection::sessionBus());
    QSignalSpy windows(&reports, &ShellExtensionReports::windowsChanged);
    QSignalSpy availability(&reports, &ShellExtensionReports::availabilityChanged);
    QVERIFY(windows.wait(5000));

    // Disabled: its name goes.
    QVERIFY(shell.disown(ShellExtensionReports::kService));
    QVERIFY(availability.wait(5000));
    QCOMPARE(availability.takeFirst().at(0).toBool(), false);
    QVERIFY(!reports.isAvailable());

    // Enabled again: its windows are read again.
    shell.reply = listOf({{QString(), {kNotes, kTerminal}}}, kTerminal.id);
    QVERIFY(shell.own(ShellExtensionReports::kService));
    QVERIFY(windows.wait(5000));
    QCOMPARE(availability.takeFirst().at(0).toBool(), true);
    QCOMPARE(idsOf(windows.last().at(0).value<QList<ShellWindow>>()), (QList<quint64>{11, 12}));
    QCOMPARE(windows.last().at(1).toULongLong(), kTerminal.id);
}

void ShellExtensionReportsTest::readsXwaylandWhileTheListIsRefused() {
    QProcess xterm;
    xterm.start(QStringLiteral("xterm"),
                {QStringLiteral("-class"), QStringLiteral("QvXterm"), QStringLiteral("-e"),
                 QStringLiteral("sleep"), QStringLiteral("600")});
    QVERIFY(xterm.waitForStarted(5000));
    const auto pid = qint32(xterm.processId());
    const auto listed = [&pid](const Workspace& workspace) {
        const auto applications = workspace.runningApplications();
        return std::any_of(applications.cbegin(), applications.cend(),
                           [&pid](const RunningApplication& application) {
                               return application.processIdentifier == pid;
                           });
    };
    // An extension of another version, say, still loaded in the Shell after an upgrade.
    FakeShell shell(QStringLiteral("shell"));
    shell.reply = {QStringLiteral("no list")};
    QVERIFY(shell.ownBoth());

    ErrorLogCapture errors;
    GnomeWorkspace workspace(QDBusConnection::sessionBus(), qgetenv("DISPLAY"));
    // Its answer is awaited first, then refused: Xwayland's windows are read meanwhile.
    QVERIFY(!workspace.isReadingXwayland());
    QTRY_VERIFY_WITH_TIMEOUT(workspace.isReadingXwayland(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(listed(workspace), 10000);
    // Logged as refused; the extension is there, so there is nothing to enable.
    QCOMPARE(errors.messages.filter(QLatin1String("Refused")).size(), 1);
    QVERIFY(
        errors.messages.filter(QLatin1String(ExtensionMissingNotice::kEnableCommand)).isEmpty());

    // A list that is one: the extension takes over, with the client in it.
    shell.reply = listOf(
        {{QString(), {{21, pid, QStringLiteral("QvXterm"), QStringLiteral("xterm"), false, true}}}},
        21);
    QVERIFY(shell.emitSignal(QStringLiteral("ApplicationsChanged")));
    QTRY_VERIFY_WITH_TIMEOUT(workspace.isUsingExtension(), 5000);
    QVERIFY(listed(workspace));
    QTRY_VERIFY_WITH_TIMEOUT(workspace.frontmostApplication() &&
                                 workspace.frontmostApplication()->processIdentifier == pid,
                             5000);
    xterm.terminate();
    QVERIFY(xterm.waitForFinished(5000));
}

QTEST_MAIN(ShellExtensionReportsTest)
#include "tst_shellextensionreports.moc"
