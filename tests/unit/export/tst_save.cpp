#include "ErrorLogCapture.h"
#include "common/BundleInfo.h"
#include "export/ActivatedTimeFormatter.h"
#include "export/PersistManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QTimeZone>
#include <memory>

#include <sys/resource.h>
#include <csignal>

namespace {
TrackedApp record(const QString& name, int hour) {
    TrackedApp app(RunningApplication{}, QDateTime());
    app.name = name;
    app.bundleIdentifier = QStringLiteral("org.example.") + name;
    app.startDate = QDateTime(QDate(2026, 12, 16), QTime(hour, 0), Qt::UTC);
    return app;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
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
        QCOMPARE(contents(path), QByteArray("Name,Activated,Bundle Identifier\n"
                                            "\"A\",\"10:00:00\",\"org.example.A\"\n"
                                            "\"B\",\"11:00:00\",\"org.example.B\"\n"
                                            "\"C\",\"12:00:00\",\"org.example.C\"\n"));
        QVERIFY(m_log->messages.isEmpty());
    }

    void refusedPathLogsOnce() {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
        writeFile(notAFolder, "x");
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        QVERIFY(!PersistManager::saveExport({record("A", 10)}, ExportFormat::Json,
                                            notAFolder + QStringLiteral("/out.json"), formatter));
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY2(m_log->messages.first().startsWith(QLatin1String("Error saving JSON: ")),
                 qPrintable(m_log->messages.first()));
        QVERIFY(m_log->messages.first().size() > QLatin1String("Error saving JSON: ").size());
        QCOMPARE(contents(notAFolder), QByteArray("x"));
    }

    // A write that fails half-way (here: the file size limit, which binds root too) must leave
    // the file the user chose to replace as it was.
    void failedWriteKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.csv"));
        writeFile(path, "previous export");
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
        QCOMPARE(contents(path), QByteArray("previous export"));
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY2(m_log->messages.first().startsWith(QLatin1String("Error saving CSV: ")),
                 qPrintable(m_log->messages.first()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"history.csv"});
    }

    void brokenJsonWritesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.json"));
        writeFile(path, "previous export");
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        QVERIFY(!PersistManager::saveExport({record(QString(QChar(0xDC00)), 10)},
                                            ExportFormat::Json, path, formatter));
        QCOMPARE(contents(path), QByteArray("previous export"));
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY(m_log->messages.first().startsWith(QLatin1String("Error saving JSON: ")));
    }

private:
    std::unique_ptr<ErrorLogCapture> m_log;
};

QTEST_MAIN(ExportSaveTest)
#include "tst_save.moc"
