#include "services/Log.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <cstdio>
#include <vector>

namespace {
// The program's own call sites, each returning the line of its logging call.
int updateFound() {
    const int line = __LINE__ + 1;
    logInfo(QStringLiteral("Update available: 2.0"));
    return line;
}

int openDirectory() {
    const int line = __LINE__ + 1;
    logError(QStringLiteral("Could not open the directory"));
    return line;
}

int exportData() {
    const int line = __LINE__ + 1;
    logError(QStringLiteral("Error saving CSV: first line\nsecond line"));
    return line;
}

int checkForUpdates() {
    const int line = __LINE__ + 1;
    logInfo(QStringLiteral("No update found."), QStringLiteral("updates"));
    return line;
}

class RecordingSink {
public:
    RecordingSink() {
        Log::setSink([this](const LogEntry& entry) { entries.push_back(entry); });
    }
    ~RecordingSink() { Log::setSink({}); }
    std::vector<LogEntry> entries;
};

// --- Child processes -------------------------------------------------------------------------

// Prints each entry's text, one a line: the parent sets QT_LOGGING_RULES in its environment.
int printEntries() {
    Log::setSink([](const LogEntry& entry) { std::printf("%s\n", qPrintable(entry.text())); });
    updateFound();
    openDirectory();
    return 0;
}

constexpr int kRefused = 77;

[[noreturn]] void refuse(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, std::strerror(errno));
    std::exit(kRefused);
}

int bindDatagramSocket(const char* path) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        refuse(path);
    }
    return fd;
}

// Every datagram waiting on the socket; waits up to five seconds for the first.
QList<QByteArray> receiveAll(int fd, int expected) {
    QList<QByteArray> datagrams;
    while (datagrams.size() < expected) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) {
            break;
        }
        QByteArray buffer(64 * 1024, '\0');
        const ssize_t size = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (size < 0) {
            break;
        }
        datagrams.append(buffer.left(size));
    }
    return datagrams;
}

int pendingDatagrams(int fd) {
    int count = 0;
    QByteArray buffer(64 * 1024, '\0');
    while (::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT) >= 0) {
        ++count;
    }
    return count;
}

// The journal's native protocol: "KEY=VALUE\n", or "KEY\n" + 64-bit little-endian length +
// the bytes + "\n" for values that hold a newline.
QJsonObject parseJournalDatagram(const QByteArray& datagram) {
    QJsonObject fields;
    // A key sent twice would make the journal keep one of them: flag it.
    const auto insert = [&fields](const QByteArray& key, const QByteArray& value) {
        const QString name = QString::fromUtf8(key);
        fields.insert(fields.contains(name) ? QStringLiteral("!duplicate ") + name : name,
                      QString::fromUtf8(value));
    };
    qsizetype position = 0;
    while (position < datagram.size()) {
        const qsizetype end = datagram.indexOf('\n', position);
        if (end < 0) {
            fields.insert(QStringLiteral("!malformed"), QString::fromUtf8(datagram.mid(position)));
            break;
        }
        const QByteArray line = datagram.mid(position, end - position);
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0) {
            insert(line.left(equals), line.mid(equals + 1));
            position = end + 1;
            continue;
        }
        if (end + 1 + 8 > datagram.size()) {
            fields.insert(QStringLiteral("!malformed"), QString::fromUtf8(line));
            break;
        }
        const quint64 length = qFromLittleEndian<quint64>(datagram.constData() + end + 1);
        const qsizetype valueStart = end + 1 + 8;
        if (valueStart + qsizetype(length) >= datagram.size() ||
            datagram.at(valueStart + qsizetype(length)) != '\n') {
            fields.insert(QStringLiteral("!malformed"), QString::fromUtf8(line));
            break;
        }
        insert(line, datagram.mid(valueStart, qsizetype(length)));
        position = valueStart + qsizetype(length) + 1;
    }
    return fields;
}

// Runs in a private mount namespace: empty tmpfs over /run (so no journal socket exists) and
// over /dev, then a datagram socket of our own at /dev/log, later one at the journal's socket.
// Prints what arrived where as JSON.
int journalChild() {
    if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0) {
        refuse("mounting a tmpfs on /run");
    }
    if (::mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0) {
        refuse("mounting a tmpfs on /dev");
    }
    // Neither journal nor syslog: the error goes to stderr, the info entry nowhere.
    QJsonObject result;
    result.insert(QStringLiteral("standardErrorLine"), openDirectory());
    updateFound();

    const int syslogSocket = bindDatagramSocket("/dev/log");
    result.insert(QStringLiteral("openDirectoryLine"), openDirectory());
    result.insert(QStringLiteral("updateFoundLine"), updateFound());
    QJsonArray syslogEntries;
    for (const QByteArray& datagram : receiveAll(syslogSocket, 2)) {
        syslogEntries.append(QString::fromUtf8(datagram));
    }
    result.insert(QStringLiteral("syslog"), syslogEntries);

    if (::mkdir("/run/systemd", 0755) != 0 || ::mkdir("/run/systemd/journal", 0755) != 0) {
        refuse("creating /run/systemd/journal");
    }
    const int journalSocket = bindDatagramSocket("/run/systemd/journal/socket");
    result.insert(QStringLiteral("journalUpdateFoundLine"), updateFound());
    result.insert(QStringLiteral("exportDataLine"), exportData());
    QJsonArray journalEntries;
    for (const QByteArray& datagram : receiveAll(journalSocket, 2)) {
        journalEntries.append(parseJournalDatagram(datagram));
    }
    result.insert(QStringLiteral("journal"), journalEntries);
    result.insert(QStringLiteral("syslogWhileJournalRuns"), pendingDatagrams(syslogSocket));

    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}

QString childTmp(const char* name) {
    return qEnvironmentVariable("QUORVANE_TEST_TMP") + QLatin1Char('/') + QLatin1String(name);
}
}  // namespace

class LogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void fileNameOf_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << QByteArray("/home/dev/quorvane/src/export/PersistManager.cpp")
                                  << "PersistManager.cpp";
        QTest::newRow("relative") << QByteArray("src/panel/ContentView.cpp") << "ContentView.cpp";
        QTest::newRow("bare name") << QByteArray("Log.cpp") << "Log.cpp";
        QTest::newRow("empty") << QByteArray("") << "Unknown";
        QTest::newRow("root only") << QByteArray("/") << "Unknown";
        QTest::newRow("slashes only") << QByteArray("///") << "Unknown";
    }

    void fileNameOf() {
        QFETCH(QByteArray, path);
        QFETCH(QString, expected);
        QCOMPARE(Log::fileNameOf(path.constData()), expected);
    }

    void functionNameOf_data() {
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QString>("expected");
        QTest::newRow("member") << QByteArray(
                                       "void PersistManager::exportData(const QList<TrackedApp>&, "
                                       "ExportFormat)")
                                << "exportData";
        QTest::newRow("lambda inside") << QByteArray(
                                              "PersistManager::exportData(const "
                                              "QList<TrackedApp>&, ExportFormat)::<lambda(bool)>")
                                       << "exportData";
        QTest::newRow("constructor")
            << QByteArray("UpdaterModel::UpdaterModel(QObject*)") << "UpdaterModel";
        QTest::newRow("free function") << QByteArray("int main(int, char**)") << "main";
        QTest::newRow("template return type")
            << QByteArray("std::map<int, int> Cache::build() const") << "build";
        QTest::newRow("gcc unnamed namespace")
            << QByteArray("void {anonymous}::openDirectory(const QUrl&)") << "openDirectory";
        QTest::newRow("clang unnamed namespace")
            << QByteArray("void (anonymous namespace)::openDirectory(const QUrl &)")
            << "openDirectory";
        QTest::newRow("template") << QByteArray("void Table::fill(T) [with T = int]") << "fill";
    }

    void functionNameOf() {
        QFETCH(QByteArray, signature);
        QFETCH(QString, expected);
        QCOMPARE(Log::functionNameOf(signature.constData()), expected);
    }

    void entryNamesItsCallSite() {
        RecordingSink sink;
        const int infoLine = updateFound();
        const int errorLine = openDirectory();

        QCOMPARE(sink.entries.size(), size_t(2));
        const LogEntry& info = sink.entries[0];
        QCOMPARE(info.level, LogLevel::Info);
        QCOMPARE(info.subsystem, QStringLiteral("org.quorvane.Quorvane"));
        QCOMPARE(info.category, QStringLiteral("general"));
        QCOMPARE(info.fileName, QStringLiteral("tst_log.cpp"));
        QCOMPARE(info.function, QStringLiteral("updateFound"));
        QCOMPARE(info.line, infoLine);
        QCOMPARE(
            info.text(),
            QStringLiteral("tst_log.cpp.updateFound[%1]: Update available: 2.0").arg(infoLine));

        const LogEntry& error = sink.entries[1];
        QCOMPARE(error.level, LogLevel::Error);
        QCOMPARE(error.category, QStringLiteral("general"));
        QCOMPARE(error.text(),
                 QStringLiteral("tst_log.cpp.openDirectory[%1]: Could not open the directory")
                     .arg(errorLine));
    }

    void categoryIsPassedAndGatedOnItsOwn() {
        RecordingSink sink;
        const int line = checkForUpdates();
        QCOMPARE(sink.entries.size(), size_t(1));
        QCOMPARE(sink.entries[0].category, QStringLiteral("updates"));
        QCOMPARE(sink.entries[0].text(),
                 QStringLiteral("tst_log.cpp.checkForUpdates[%1]: No update found.").arg(line));

        QLoggingCategory::setFilterRules(QStringLiteral("quorvane.updates.info=false"));
        checkForUpdates();
        updateFound();
        QCOMPARE(sink.entries.size(), size_t(2));
        QCOMPARE(sink.entries[1].function, QStringLiteral("updateFound"));
    }

    void loggingRulesSilenceInfoButNotErrors() {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("quorvane.general.info=false"));
        environment.insert(QStringLiteral("QUORVANE_TEST_TMP"), childTmp("rules-child"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-entries")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);

        // Only the error arrives: the info entry never reached the sink.
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("tst_log.cpp.openDirectory[")),
                 qPrintable(lines[0]));
        QVERIFY(lines[0].endsWith(QStringLiteral("]: Could not open the directory")));
    }

    void writesTheJournalAndFallsBackToSyslogThenStandardError() {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty()) {
            QSKIP("unshare(1) is not installed: no private mount namespace for a journal socket");
        }
        QStringList arguments{QStringLiteral("--mount")};
        if (::geteuid() != 0) {
            arguments << QStringLiteral("--map-root-user");
        }
        arguments << QCoreApplication::applicationFilePath() << QStringLiteral("--journal-child");

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVANE_TEST_TMP"), childTmp("journal-child"));
        child.setProcessEnvironment(environment);
        child.start(unshare, arguments);
        QVERIFY(child.waitForFinished(30000));
        const QString errors = QString::fromUtf8(child.readAllStandardError()).trimmed();
        if (child.exitCode() == kRefused ||
            (child.exitCode() != 0 && errors.startsWith(QStringLiteral("unshare:")))) {
            QSKIP(qPrintable(
                QStringLiteral("a private mount namespace was refused here (%1)").arg(errors)));
        }
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(errors));
        const QJsonObject result = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
        QVERIFY(!result.isEmpty());

        // With no log at all, errors reach a terminal, each once; with one, nothing does.
        QCOMPARE(errors, QStringLiteral("quorvane: tst_log.cpp.openDirectory[%1]: Could not open "
                                        "the directory")
                             .arg(result.value("standardErrorLine").toInt()));

        // No journal socket: both levels go to syslog, facility user (8) + error 3 / info 6.
        const QJsonArray syslogEntries = result.value("syslog").toArray();
        QCOMPARE(syslogEntries.size(), 2);
        const QString stamp = QStringLiteral(R"([A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d)");
        const QRegularExpression errorForm(
            QStringLiteral(R"(^<11>%1 quorvane\[\d+\]: tst_log\.cpp\.openDirectory\[%2\]: )"
                           R"(Could not open the directory$)")
                .arg(stamp)
                .arg(result.value("openDirectoryLine").toInt()));
        QVERIFY2(errorForm.match(syslogEntries[0].toString()).hasMatch(),
                 qPrintable(syslogEntries[0].toString()));
        const QRegularExpression infoForm(
            QStringLiteral(R"(^<14>%1 quorvane\[\d+\]: tst_log\.cpp\.updateFound\[%2\]: )"
                           R"(Update available: 2\.0$)")
                .arg(stamp)
                .arg(result.value("updateFoundLine").toInt()));
        QVERIFY2(infoForm.match(syslogEntries[1].toString()).hasMatch(),
                 qPrintable(syslogEntries[1].toString()));

        // With the journal's socket present, every field arrives there and nothing at syslog.
        const QJsonArray journal = result.value("journal").toArray();
        QCOMPARE(journal.size(), 2);
        const int infoLine = result.value("journalUpdateFoundLine").toInt();
        const QJsonObject expectedInfo{
            {"MESSAGE",
             QStringLiteral("tst_log.cpp.updateFound[%1]: Update available: 2.0").arg(infoLine)},
            {"PRIORITY", "6"},
            {"SYSLOG_IDENTIFIER", "quorvane"},
            {"CODE_FILE", "tst_log.cpp"},
            {"CODE_LINE", QString::number(infoLine)},
            {"CODE_FUNC", "updateFound"},
            {"QUORVANE_SUBSYSTEM", "org.quorvane.Quorvane"},
            {"QUORVANE_CATEGORY", "general"},
        };
        QCOMPARE(journal[0].toObject(), expectedInfo);
        const int errorLine = result.value("exportDataLine").toInt();
        const QJsonObject expectedError{
            {"MESSAGE", QStringLiteral("tst_log.cpp.exportData[%1]: Error saving CSV: first "
                                       "line\nsecond line")
                            .arg(errorLine)},
            {"PRIORITY", "3"},
            {"SYSLOG_IDENTIFIER", "quorvane"},
            {"CODE_FILE", "tst_log.cpp"},
            {"CODE_LINE", QString::number(errorLine)},
            {"CODE_FUNC", "exportData"},
            {"QUORVANE_SUBSYSTEM", "org.quorvane.Quorvane"},
            {"QUORVANE_CATEGORY", "general"},
        };
        QCOMPARE(journal[1].toObject(), expectedError);
        QCOMPARE(result.value("syslogWhileJournalRuns").toInt(), 0);
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && qstrcmp(argv[1], "--print-entries") == 0) {
        return printEntries();
    }
    if (argc == 2 && qstrcmp(argv[1], "--journal-child") == 0) {
        return journalChild();
    }
    QCoreApplication app(argc, argv);
    LogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_log.moc"
