#include "ErrorLogCapture.h"
#include "FileFixture.h"
#include "SmallFilesystem.h"
#include "common/BundleInfo.h"
#include "export/ActivatedTimeFormatter.h"
#include "export/PersistManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QTimeZone>
#include <memory>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Before main, while the test is single-threaded.
[[maybe_unused]] const bool kPrivateMounts = SmallFilesystem::enterPrivateMounts();

TrackedApp record(const QString& name, int hour) {
    TrackedApp app(RunningApplication{}, QDateTime());
    app.name = name;
    app.bundleIdentifier = QStringLiteral("org.example.") + name;
    app.startDate = QDateTime(QDate(2026, 12, 16), QTime(hour, 0), Qt::UTC);
    return app;
}

// Newest first, as the panel lists them: enough records for an export of several pages.
QList<TrackedApp> longPanelList() {
    QList<TrackedApp> list;
    for (int i = 0; i < 60; ++i) {
        list.prepend(record(QStringLiteral("Application-with-a-long-name-%1").arg(i), 8));
    }
    return list;
}

const QByteArray kThreeRecordsCsv =
    "Name,Activated,Bundle Identifier\n"
    "\"A\",\"10:00:00\",\"org.example.A\"\n"
    "\"B\",\"11:00:00\",\"org.example.B\"\n"
    "\"C\",\"12:00:00\",\"org.example.C\"\n";
}  // namespace

class ExportSaveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_log = std::make_unique<ErrorLogCapture>(); }
    void cleanup() {
        m_log.reset();
        BundleInfo::setLookup({});
    }

    void defaultFileName_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("csv") << QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC)
                             << ExportFormat::Csv << "Quorvane 2026-12-15.csv";
        QTest::newRow("text is txt") << QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC)
                                     << ExportFormat::Text << "Quorvane 2026-12-15.txt";
        QTest::newRow("just after midnight in Tokyo")
            << QDateTime(QDate(2026, 12, 16), QTime(0, 30), QTimeZone("Asia/Tokyo"))
            << ExportFormat::Json << "Quorvane 2026-12-15.json";
        QTest::newRow("just before midnight in New York")
            << QDateTime(QDate(2026, 12, 15), QTime(23, 30), QTimeZone("America/New_York"))
            << ExportFormat::Xml << "Quorvane 2026-12-16.xml";
    }
    void defaultFileName() {
        QFETCH(QDateTime, now);
        QFETCH(ExportFormat, format);
        QFETCH(QString, expected);
        BundleInfo::setLookup([](const QString& key) -> std::optional<QString> {
            if (key == QLatin1String("CFBundleName")) {
                return QStringLiteral("Quorvane");
            }
            return std::nullopt;
        });
        QCOMPARE(PersistManager::defaultFileName(now, format), expected);
    }

    void defaultFileNameWithoutApplicationName() {
        BundleInfo::setLookup([](const QString&) { return std::optional<QString>(); });
        QCOMPARE(PersistManager::defaultFileName(
                     QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC), ExportFormat::Csv),
                 QStringLiteral("Unknown 2026-12-15.csv"));
    }

    // The panel shows newest first; the file lists oldest first.
    void writesOldestFirst() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.csv"));
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        QVERIFY(PersistManager::saveExport({record("C", 12), record("B", 11), record("A", 10)},
                                           ExportFormat::Csv, path, formatter));
        QCOMPARE(FileFixture::contents(path), kThreeRecordsCsv);
        QVERIFY(m_log->messages.isEmpty());
    }

    void refusedPathLogsOnce() {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
        FileFixture::write(notAFolder, "x");
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        QVERIFY(!PersistManager::saveExport({record("A", 10)}, ExportFormat::Json,
                                            notAFolder + QStringLiteral("/out.json"), formatter));
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY2(m_log->messages.first().startsWith(QLatin1String("Error saving JSON: ")),
                 qPrintable(m_log->messages.first()));
        QVERIFY(m_log->messages.first().size() > QLatin1String("Error saving JSON: ").size());
        QCOMPARE(FileFixture::contents(notAFolder), QByteArray("x"));
    }

    // A write that fails half-way (here: the file size limit, which binds root too) must leave
    // the file the user chose to replace as it was.
    void failedWriteKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.csv"));
        FileFixture::write(path, "previous export");
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");

        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 40;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = PersistManager::saveExport({record("B", 11), record("A", 10)},
                                                      ExportFormat::Csv, path, formatter);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!saved);
        QCOMPARE(FileFixture::contents(path), QByteArray("previous export"));
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY2(m_log->messages.first().startsWith(QLatin1String("Error saving CSV: ")),
                 qPrintable(m_log->messages.first()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"history.csv"});
    }

    // A real filesystem running out: with one page free the export fails part-way, with none
    // at once; either way the old file stays and nothing is left beside it.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<qint64>("leaveFree");
        QTest::newRow("one free page") << qint64(4096);
        QTest::newRow("no space at all") << qint64(0);
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(qint64, leaveFree);
        QTemporaryDir dir;
        if (const auto refused = SmallFilesystem::mountAt(dir.path(), 16)) {
            QSKIP(qPrintable(QStringLiteral("no tmpfs here (%1); the file size limit case "
                                            "covers the same path")
                                 .arg(*refused)));
        }
        const QString path = dir.filePath(QStringLiteral("history.xml"));
        FileFixture::write(path, "previous export");
        QVERIFY(SmallFilesystem::fillLeaving(dir.path(), leaveFree));
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");

        QVERIFY(!PersistManager::saveExport(longPanelList(), ExportFormat::Xml, path, formatter));
        QCOMPARE(FileFixture::contents(path), QByteArray("previous export"));
        QCOMPARE(m_log->messages, QStringList{"Error saving XML: No space left on device"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"filler", "history.xml"}));
        umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }

    // What exists and is not a regular file is written into, never replaced by one.
    void devicesAndFolders_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("logged");
        QTest::newRow("/dev/null") << "/dev/null" << true << "";
        QTest::newRow("/dev/full")
            << "/dev/full" << false << "Error saving CSV: No space left on device";
        QTest::newRow("a folder") << "FOLDER" << false << "Error saving CSV: Is a directory";
    }
    void devicesAndFolders() {
        QFETCH(QString, path);
        QFETCH(bool, saved);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        if (path == QLatin1String("FOLDER")) {
            path = dir.path();
        }
        const mode_t typeBefore = FileFixture::type(path);
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        QCOMPARE(PersistManager::saveExport({record("C", 12), record("B", 11), record("A", 10)},
                                            ExportFormat::Csv, path, formatter),
                 saved);
        QCOMPARE(m_log->messages, logged.isEmpty() ? QStringList() : QStringList{logged});
        QCOMPARE(FileFixture::type(path), typeBefore);
    }

    // A pipe with a reader gets the bytes and stays a pipe; one nobody reads fails at once
    // rather than blocking the panel.
    void pipe() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        const QList<TrackedApp> list{record("C", 12), record("B", 11), record("A", 10)};

        QVERIFY(!PersistManager::saveExport(list, ExportFormat::Csv, path, formatter));
        QCOMPARE(m_log->messages, QStringList{"Error saving CSV: No such device or address"});

        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QVERIFY(PersistManager::saveExport(list, ExportFormat::Csv, path, formatter));
        QByteArray received(4096, '\0');
        const ssize_t got = ::read(reader, received.data(), size_t(received.size()));
        ::close(reader);
        QCOMPARE(received.left(qMax<ssize_t>(got, 0)), kThreeRecordsCsv);
        QCOMPARE(FileFixture::type(path), mode_t(S_IFIFO));
        QCOMPARE(m_log->messages.size(), 1);
    }

    void brokenJsonWritesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.json"));
        FileFixture::write(path, "previous export");
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        QVERIFY(!PersistManager::saveExport({record(QString(QChar(0xDC00)), 10)},
                                            ExportFormat::Json, path, formatter));
        QCOMPARE(FileFixture::contents(path), QByteArray("previous export"));
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY(m_log->messages.first().startsWith(QLatin1String("Error saving JSON: ")));
    }

private:
    std::unique_ptr<ErrorLogCapture> m_log;
};

QTEST_MAIN(ExportSaveTest)
#include "tst_save.moc"
