#include "ExecutableUnderTest.h"
#include "FileFixture.h"
#include "ScriptingTestInstance.h"
#include "SmallFilesystem.h"
#include "scripting/ScriptingBus.h"
#include "services/PreferenceKeys.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// ICU 72 puts a narrow no-break space (U+202F) between the time and AM/PM in en_US; the test
// runs with LC_ALL=en_US.UTF-8 and TZ=UTC.
#define NNBSP "\xE2\x80\xAF"

namespace {
// Before main, while the test is single-threaded: the client it starts shares the namespace.
[[maybe_unused]] const bool kPrivateMounts = SmallFilesystem::enterPrivateMounts();

const QString kService = QString::fromLatin1(ScriptingBus::kService);
const QString kHostileName = QStringLiteral("%{A1:touch X:}<b>Evil</b>\nApp");

// clang-format off
const QByteArray kHistoryText =
    "8:00:00" NNBSP "AM Firefox ESR                     firefox-esr\n"
    "8:30:15" NNBSP "AM Terminal                        org.gnome.Terminal";
// clang-format on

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

    // The bus column: "instance" (Quorvane on the bus), "gone" (the bus without it), "refusing"
    // (an address whose socket refuses connections), "none" (no bus address at all).
    void exitCodes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("bus");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("0: done") << QStringList{"show"} << "instance" << 0 << "";
        QTest::newRow("1: the instance refuses")
            << QStringList{"exclude", "name:Nobody"} << "instance" << 1
            << "quorvane: No application in the history has the exclusion key \"name:Nobody\"\n";
        QTest::newRow("1: a key longer than any key")
            << QStringList{"exclude", QString(5000, u'k')} << "instance" << 1
            << "quorvane: An exclusion key has at most 4096 characters\n";
        QTest::newRow("1: include, nothing excluded under the key")
            << QStringList{"include", "firefox-esr"} << "instance" << 1
            << "quorvane: Nothing is excluded under the key \"firefox-esr\"\n";
        QTest::newRow("2: unknown command")
            << QStringList{"frontmost"} << "instance" << 2
            << "quorvane: unknown command \"frontmost\"\nTry 'quorvane --help'.\n";
        QTest::newRow("2: bad option value")
            << QStringList{"history", "--format=yaml"} << "instance" << 2
            << "quorvane history: unknown format \"yaml\"; use json, text, csv or xml\n"
               "Try 'quorvane history --help'.\n";
        QTest::newRow("3: show, no instance")
            << QStringList{"show"} << "gone" << 3 << "quorvane: Quorvane is not running\n";
        QTest::newRow("3: history, no instance")
            << QStringList{"history"} << "gone" << 3 << "quorvane: Quorvane is not running\n";
        QTest::newRow("3: front, no instance")
            << QStringList{"front"} << "gone" << 3 << "quorvane: Quorvane is not running\n";
        QTest::newRow("3: the bus refuses")
            << QStringList{"front"} << "refusing" << 3
            << "quorvane: cannot connect to the session bus: Failed to connect to socket "
               "SOCKET: Connection refused\n";
        QTest::newRow("3: no bus") << QStringList{"front", "--follow"} << "none" << 3
                                   << "quorvane: cannot reach Quorvane: no session bus\n";
    }
    void exitCodes() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, bus);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QProcessEnvironment environment = ExecutableUnderTest::environmentWithoutDisplay();
        if (bus == QLatin1String("gone")) {
            QVERIFY(m_server.unregisterService(kService));
        } else if (bus == QLatin1String("none")) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QStringLiteral("disabled:"));
        }
        // A socket bound but never listening: every connection is refused.
        const QString socketPath = m_folder.filePath(QStringLiteral("refusing-bus"));
        const int refusing = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(refusing >= 0);
        if (bus == QLatin1String("refusing")) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray encoded = QFile::encodeName(socketPath);
            qstrncpy(address.sun_path, encoded.constData(), sizeof address.sun_path);
            QFile::remove(socketPath);
            QCOMPARE(::bind(refusing, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QStringLiteral("unix:path=") + socketPath);
            error.replace(QLatin1String("SOCKET"), socketPath);
        }
        Outcome outcome;
        runClient(arguments, outcome, environment);
        ::close(refusing);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(QString::fromUtf8(outcome.err), error);
        QCOMPARE(outcome.out, QByteArray());
        QCOMPARE(m_instance->panelRequests(), arguments == QStringList{"show"} && exitCode == 0);
        QCOMPARE(m_instance->monitor().excludedEntries().size(), 0);
        // Nothing changed, so the settings were not rewritten either.
        QCOMPARE(m_instance->preferences().stored(PreferenceKeys::excludedProcesses), std::nullopt);
    }

    void historyToStandardOutputAndToAFile() {
        Outcome outcome;
        runClient({"history"}, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, kHistoryText + '\n');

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

    // Enough applications for an export of several pages, so one free page is not enough.
    void launchManyApplications() {
        QList<RunningApplication> many;
        for (int pid = 200; pid < 260; ++pid) {
            many.append(FakeWorkspace::application(
                pid, QStringLiteral("org.example.Application%1").arg(pid),
                QStringLiteral("Application with a long name %1").arg(pid),
                ScriptingTestInstance::utc(9, 0, 0)));
        }
        m_instance->workspace().launch(many);
        QTRY_COMPARE(m_instance->monitor().publishedProcesses().size(), 62);
    }

    // A real filesystem running out: status 1, the system's reason, the old file as it was and
    // nothing left beside it. Where no tmpfs can be mounted, the file size limit reaches the
    // same write (and binds root as well).
    void historyOntoAFullDisk_data() {
        QTest::addColumn<qint64>("leaveFree");
        QTest::addColumn<QString>("reason");
        QTest::newRow("one free page") << qint64(4096) << "No space left on device";
        QTest::newRow("no space at all") << qint64(0) << "No space left on device";
        QTest::newRow("file size limit") << qint64(-1) << "File too large";
    }
    void historyOntoAFullDisk() {
        QFETCH(qint64, leaveFree);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const bool sizeLimit = leaveFree < 0;
        if (!sizeLimit) {
            if (const auto refused = SmallFilesystem::mountAt(dir.path(), 16)) {
                QSKIP(qPrintable(QStringLiteral("no tmpfs here (%1)").arg(*refused)));
            }
        }
        const QString path = dir.filePath(QStringLiteral("h.xml"));
        FileFixture::write(path, "previous export");
        launchManyApplications();
        if (!sizeLimit) {
            QVERIFY(SmallFilesystem::fillLeaving(dir.path(), leaveFree));
        }

        QProcess process;
        if (sizeLimit) {
            process.setChildProcessModifier([] {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit small{4096, 4096};
                setrlimit(RLIMIT_FSIZE, &small);
            });
        }
        QSignalSpy finished(&process, &QProcess::finished);
        startClient(process, {"history", "--format", "xml", "--output", path});
        QVERIFY(finished.wait(20000));
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 QStringLiteral("quorvane: cannot write %1: %2\n").arg(path, reason));
        QCOMPARE(FileFixture::contents(path), QByteArray("previous export"));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.removeOne(QStringLiteral("filler"));
        QCOMPARE(left, QStringList{"h.xml"});
        if (!sizeLimit) {
            umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
        }
    }

    // Whatever exists and is not a regular file is written into as a stream and stays what it
    // is; a folder is an error; "-" and /dev/stdout are standard output.
    void historyIntoDevicesAndStreams_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("error");
        QTest::newRow("/dev/null") << "/dev/null" << 0 << QByteArray() << "";
        QTest::newRow("/dev/full") << "/dev/full" << 1 << QByteArray()
                                   << "quorvane: cannot write /dev/full: No space left on device\n";
        QTest::newRow("/dev/stdout") << "/dev/stdout" << 0 << kHistoryText << "";
        QTest::newRow("-") << "-" << 0 << QByteArray(kHistoryText + '\n') << "";
        QTest::newRow("a folder") << "FOLDER" << 1 << QByteArray()
                                  << "quorvane: cannot write FOLDER: Is a directory\n";
    }
    void historyIntoDevicesAndStreams() {
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QString, error);
        if (output == QLatin1String("FOLDER")) {
            output = m_folder.path();
            error.replace(QLatin1String("FOLDER"), output);
        }
        const mode_t typeBefore = FileFixture::type(output);
        Outcome outcome;
        runClient({"history", "--output", output}, outcome);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(QString::fromUtf8(outcome.err), error);
        QCOMPARE(outcome.out, out);
        QCOMPARE(FileFixture::type(output), typeBefore);
    }

    // A pipe with a reader waiting gets the export and stays a pipe.
    void historyIntoAPipe() {
        const QString path = m_folder.filePath(QStringLiteral("fifo"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        Outcome outcome;
        runClient({"history", "--output", path}, outcome);
        QByteArray received(4096, '\0');
        const ssize_t got = ::read(reader, received.data(), size_t(received.size()));
        ::close(reader);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(received.left(qMax<ssize_t>(got, 0)), kHistoryText);
        QCOMPARE(FileFixture::type(path), mode_t(S_IFIFO));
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
