#include "ExecutableUnderTest.h"
#include "ScriptingTestInstance.h"
#include "scripting/ScriptingBus.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// ICU 72 puts a narrow no-break space (U+202F) between the time and AM/PM in en_US; the test
// runs with LC_ALL=en_US.UTF-8 and TZ=UTC.
#define NNBSP "\xE2\x80\xAF"

namespace {
const QString kService = QString::fromLatin1(ScriptingBus::kService);
const QString kHostileName = QStringLiteral("%{A1:touch X:}<b>Evil</b>\nApp");
}  // namespace

// The real executable as a client (QUORVANE_EXECUTABLE) against an instance on a private session
// bus (the test runs under dbus-run-session). The client gets no display at all.
class CommandLineClientTest : public QObject {
    Q_OBJECT

    struct Outcome {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    QDBusConnection m_server = QDBusConnection::sessionBus();
    std::unique_ptr<ScriptingTestInstance> m_instance;
    QTemporaryDir m_folder;

    static void startClient(
        QProcess& process, const QStringList& arguments,
        const QProcessEnvironment& environment = ExecutableUnderTest::environmentWithoutDisplay()) {
        process.setProcessEnvironment(environment);
        process.start(ExecutableUnderTest::path(), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    }

    // Runs the client to its end; the event loop keeps serving the instance meanwhile.
    static void runClient(
        const QStringList& arguments, Outcome& outcome,
        const QProcessEnvironment& environment = ExecutableUnderTest::environmentWithoutDisplay()) {
        QProcess process;
        QSignalSpy finished(&process, &QProcess::finished);
        startClient(process, arguments, environment);
        QVERIFY(finished.wait(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        outcome = {process.exitCode(), process.readAllStandardOutput(),
                   process.readAllStandardError()};
    }

    void putHostileAppInFront() {
        m_instance->workspace().launch(FakeWorkspace::application(
            103, std::nullopt, kHostileName, ScriptingTestInstance::utc(8, 45, 0)));
        QVERIFY(m_instance->workspace().activate(103));
        QTRY_VERIFY(m_instance->monitor().frontmostApp() &&
                    m_instance->monitor().frontmostApp()->name == kHostileName);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_server.isConnected(), "needs a session bus: run under dbus-run-session");
        QVERIFY2(QFile::exists(ExecutableUnderTest::path()),
                 "QUORVANE_EXECUTABLE names the quorvane executable");
    }

    void init() {
        m_instance = std::make_unique<ScriptingTestInstance>(m_server);
        QVERIFY(m_instance->isExported());
        QVERIFY(m_server.registerService(kService));
        QTRY_COMPARE(m_instance->monitor().publishedProcesses().size(), 2);
    }

    void cleanup() {
        m_server.unregisterService(kService);
        m_instance.reset();
    }

    void exitCodes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("instanceOnBus");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("0: done") << QStringList{"show"} << true << 0 << "";
        QTest::newRow("1: the instance refuses")
            << QStringList{"exclude", "name:Nobody"} << true << 1
            << "quorvane: No application in the history has the exclusion key \"name:Nobody\"\n";
        QTest::newRow("2: unknown command")
            << QStringList{"frontmost"} << true << 2
            << "quorvane: unknown command \"frontmost\"\nTry 'quorvane --help'.\n";
        QTest::newRow("2: bad option value")
            << QStringList{"history", "--format=yaml"} << true << 2
            << "quorvane history: unknown format \"yaml\"; use json, text, csv or xml\n"
               "Try 'quorvane history --help'.\n";
        QTest::newRow("3: show, no instance")
            << QStringList{"show"} << false << 3 << "quorvane: Quorvane is not running\n";
        QTest::newRow("3: history, no instance")
            << QStringList{"history"} << false << 3 << "quorvane: Quorvane is not running\n";
        QTest::newRow("3: front, no instance")
            << QStringList{"front"} << false << 3 << "quorvane: Quorvane is not running\n";
    }
    void exitCodes() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, instanceOnBus);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        if (!instanceOnBus) {
            QVERIFY(m_server.unregisterService(kService));
        }
        Outcome outcome;
        runClient(arguments, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(QString::fromUtf8(outcome.err), error);
        QCOMPARE(outcome.out, QByteArray());
        QCOMPARE(m_instance->panelRequests(), arguments == QStringList{"show"} && exitCode == 0);
        QCOMPARE(m_instance->monitor().excludedEntries().size(), 0);
    }

    void historyToStandardOutputAndToAFile() {
        Outcome outcome;
        runClient({"history"}, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(
            outcome.out,
            QByteArray("8:00:00" NNBSP "AM Firefox ESR                     firefox-esr\n"
                       "8:30:15" NNBSP "AM Terminal                        org.gnome.Terminal\n"));

        // An existing file is replaced whole.
        const QString path = m_folder.filePath(QStringLiteral("history.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older, longer export that must not survive in part\n");
        old.close();
        runClient({"history", "--format", "CSV", "--output", path}, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, QByteArray());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(),
                 QByteArray("Name,Activated,Bundle Identifier\n"
                            "\"Firefox ESR\",\"8:00:00" NNBSP "AM\",\"firefox-esr\"\n"
                            "\"Terminal\",\"8:30:15" NNBSP "AM\",\"org.gnome.Terminal\"\n"));
    }

    void historyToAnUnwritablePlaceFails() {
        // A folder that is a regular file: refused even to root (ENOTDIR).
        const QString notAFolder = m_folder.filePath(QStringLiteral("plain-file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Outcome outcome;
        runClient({"history", "--output", notAFolder + QStringLiteral("/history.txt")}, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, 1);
        const QByteArray prefix =
            "quorvane: cannot write " + notAFolder.toUtf8() + "/history.txt: ";
        QVERIFY2(outcome.err.startsWith(prefix), outcome.err.constData());
        QCOMPARE(QFile(notAFolder).size(), 0);
    }

    void excludeAndIncludeByKey() {
        Outcome outcome;
        runClient({"exclude", "firefox-esr"}, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(m_instance->monitor().excludedEntries(),
                 (QList<ExcludedEntry>{{"firefox-esr", "Firefox ESR"}}));
        runClient({"include", "firefox-esr"}, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(m_instance->monitor().excludedEntries(), QList<ExcludedEntry>());
    }

    void frontNameComesOutInert_data() {
        QTest::addColumn<QString>("escape");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("none") << "none" << QByteArray("%{A1:touch X:}<b>Evil</b> App\n");
        QTest::newRow("pango") << "pango"
                               << QByteArray("%{A1:touch X:}&lt;b&gt;Evil&lt;/b&gt; App\n");
        QTest::newRow("polybar") << "polybar"
                                 << QByteArray("%\xE2\x80\x8B{A1:touch X:}<b>Evil</b> App\n");
    }
    void frontNameComesOutInert() {
        QFETCH(QString, escape);
        QFETCH(QByteArray, line);
        putHostileAppInFront();
        Outcome outcome;
        runClient({"front", "--escape=" + escape}, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, line);
    }

    void followPrintsOneLinePerChange() {
        QProcess follower;
        QByteArray printed;
        connect(&follower, &QProcess::readyReadStandardOutput, this,
                [&] { printed += follower.readAllStandardOutput(); });
        startClient(follower, {"front", "--follow", "--escape=polybar"});
        if (QTest::currentTestFailed()) {
            return;
        }
        QByteArray expected = "Terminal\n";
        QTRY_COMPARE(printed, expected);

        QVERIFY(m_instance->workspace().activate(101));
        expected += "Firefox ESR\n";
        QTRY_COMPARE(printed, expected);

        // The front application activated again: no line. The hostile name: one inert line.
        QVERIFY(m_instance->workspace().activate(101));
        putHostileAppInFront();
        expected += "%\xE2\x80\x8B{A1:touch X:}<b>Evil</b> App\n";
        QTRY_COMPARE(printed, expected);

        // The instance goes away and comes back: an empty line, then the front name again.
        QVERIFY(m_server.unregisterService(kService));
        expected += "\n";
        QTRY_COMPARE(printed, expected);
        QVERIFY(m_server.registerService(kService));
        expected += "%\xE2\x80\x8B{A1:touch X:}<b>Evil</b> App\n";
        QTRY_COMPARE(printed, expected);

        QVERIFY(m_instance->workspace().activate(102));
        expected += "Terminal\n";
        QTRY_COMPARE(printed, expected);
        QCOMPARE(follower.state(), QProcess::Running);

        follower.terminate();
        QVERIFY(follower.waitForFinished());
        QCOMPARE(follower.readAllStandardError(), QByteArray());
    }
};

// Records render their icons, which takes a GUI application (offscreen in the tests).
QTEST_MAIN(CommandLineClientTest)
#include "tst_commandlineclient.moc"
