#include "export/ActivatedTimeFormatter.h"
#include "export/ExportFormat.h"
#include "export/PersistManager.h"

#include <QTest>

// ICU 72 puts a narrow no-break space (U+202F) between the time and AM/PM in en_US.
#define NNBSP "\xE2\x80\xAF"

namespace {
TrackedApp record(const QString& name, const QString& bundleIdentifier, const QDateTime& start) {
    TrackedApp app(RunningApplication{}, start);
    app.name = name;
    app.bundleIdentifier = bundleIdentifier;
    app.startDate = start;
    return app;
}

QDateTime utc(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second), Qt::UTC);
}

// Oldest first, as the save flow hands them over.
QList<TrackedApp> fixture() {
    return {record(QStringLiteral("Tom's \"AC/DC\", <Live> & &lt;"),
                   QStringLiteral("org.example.Tom"), utc(15, 7, 9)),
            record(QStringLiteral("Line\nFeed"), QString(), utc(9, 5, 1))};
}

QByteArray bytes(const QList<TrackedApp>& apps, ExportFormat format,
                 const ActivatedTimeFormatter& formatter) {
    const PersistManager::ExportData data = PersistManager::makeExportData(apps, format, formatter);
    return data.bytes.value_or(QByteArrayLiteral("<failed>"));
}
}  // namespace

class ExportFormatsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatCases() {
        QCOMPARE(allRawValues<ExportFormat>(), (QStringList{"JSON", "Text", "CSV", "XML"}));
        QCOMPARE(fileExtension(ExportFormat::Text), QStringLiteral("txt"));
        QCOMPARE(fromRawValue<ExportFormat>(QStringLiteral("CSV")), ExportFormat::Csv);
        QVERIFY(!fromRawValue<ExportFormat>(QStringLiteral("csv")));
    }

    void savedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("saved");
        QTest::newRow("already right")
            << "/d/history.json" << ExportFormat::Json << "/d/history.json";
        QTest::newRow("another format's extension")
            << "/d/history.txt" << ExportFormat::Json << "/d/history.txt.json";
        QTest::newRow("no extension") << "/d/history" << ExportFormat::Csv << "/d/history.csv";
        QTest::newRow("upper case kept")
            << "/d/History.XML" << ExportFormat::Xml << "/d/History.XML";
        QTest::newRow("trailing dot") << "/d/history." << ExportFormat::Text << "/d/history.txt";
        QTest::newRow("extension without its dot")
            << "/d/historytxt" << ExportFormat::Text << "/d/historytxt.txt";
        QTest::newRow("Text is txt, not text")
            << "/d/history.text" << ExportFormat::Text << "/d/history.text.txt";
        QTest::newRow("dotted folder")
            << "/d.csv/history" << ExportFormat::Csv << "/d.csv/history.csv";
    }
    void savedName() {
        QFETCH(QString, typed);
        QFETCH(ExportFormat, format);
        QFETCH(QString, saved);
        QCOMPARE(withFileExtension(typed, format), saved);
    }

    void activatedTime_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en_US afternoon") << "en_US" << QByteArray("UTC") << utc(15, 7, 9)
                                         << QString::fromUtf8("3:07:09" NNBSP "PM");
        QTest::newRow("en_US in New York")
            << "en_US" << QByteArray("America/New_York") << utc(15, 7, 9)
            << QString::fromUtf8("10:07:09" NNBSP "AM");
        QTest::newRow("de_DE in Berlin")
            << "de_DE" << QByteArray("Europe/Berlin") << utc(15, 7, 9) << "16:07:09";
    }
    void activatedTime() {
        QFETCH(QString, locale);
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        QCOMPARE(ActivatedTimeFormatter(locale, zone).format(time), expected);
    }

    void formats_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("JSON") << ExportFormat::Json
                              << QByteArray(
                                     "[\n"
                                     "  {\n"
                                     "    \"Name\" : \"Tom's \\\"AC\\/DC\\\", <Live> & &lt;\",\n"
                                     "    \"Activated\" : \"3:07:09" NNBSP
                                     "PM\",\n"
                                     "    \"Bundle Identifier\" : \"org.example.Tom\"\n"
                                     "  },\n"
                                     "  {\n"
                                     "    \"Name\" : \"Line\\nFeed\",\n"
                                     "    \"Activated\" : \"9:05:01" NNBSP
                                     "AM\",\n"
                                     "    \"Bundle Identifier\" : \"\"\n"
                                     "  }\n"
                                     "]");
        QTest::newRow("Text") << ExportFormat::Text
                              << QByteArray("3:07:09" NNBSP
                                            "PM Tom's \"AC/DC\", <Live> & &lt;    org.example.Tom\n"
                                            "9:05:01" NNBSP "AM Line\nFeed                       ");
        QTest::newRow("CSV") << ExportFormat::Csv
                             << QByteArray(
                                    "Name,Activated,Bundle Identifier\n"
                                    "\"Tom's \"\"AC/DC\"\", <Live> & &lt;\",\"3:07:09" NNBSP
                                    "PM\",\"org.example.Tom\"\n"
                                    "\"Line\nFeed\",\"9:05:01" NNBSP "AM\",\"\"\n");
        QTest::newRow("XML")
            << ExportFormat::Xml
            << QByteArray(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<processes>\n"
                   "\t<process>\n"
                   "\t\t<name>Tom&apos;s &quot;AC/DC&quot;, &lt;Live&gt; &amp; &amp;lt;</name>\n"
                   "\t\t<activated>3:07:09" NNBSP
                   "PM</activated>\n"
                   "\t\t<bundleIdentifier>org.example.Tom</bundleIdentifier>\n"
                   "\t</process>\n"
                   "\t<process>\n"
                   "\t\t<name>Line\nFeed</name>\n"
                   "\t\t<activated>9:05:01" NNBSP
                   "AM</activated>\n"
                   "\t\t<bundleIdentifier></bundleIdentifier>\n"
                   "\t</process>\n"
                   "</processes>");
    }
    void formats() {
        QFETCH(ExportFormat, format);
        QFETCH(QByteArray, expected);
        const ActivatedTimeFormatter formatter(QStringLiteral("en_US"), "UTC");
        QCOMPARE(bytes(fixture(), format, formatter), expected);
    }

    void emptyList_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("JSON") << ExportFormat::Json << QByteArray("[\n\n]");
        QTest::newRow("Text") << ExportFormat::Text << QByteArray("");
        QTest::newRow("CSV") << ExportFormat::Csv
                             << QByteArray("Name,Activated,Bundle Identifier\n");
        QTest::newRow("XML")
            << ExportFormat::Xml
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<processes>\n</processes>");
    }
    void emptyList() {
        QFETCH(ExportFormat, format);
        QFETCH(QByteArray, expected);
        const ActivatedTimeFormatter formatter(QStringLiteral("en_US"), "UTC");
        QCOMPARE(bytes({}, format, formatter), expected);
    }

    // Only the Activated values change with the locale.
    void otherLocale() {
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "Europe/Berlin");
        QCOMPARE(
            bytes(fixture(), ExportFormat::Csv, formatter),
            QByteArray("Name,Activated,Bundle Identifier\n"
                       "\"Tom's \"\"AC/DC\"\", <Live> & &lt;\",\"16:07:09\",\"org.example.Tom\"\n"
                       "\"Line\nFeed\",\"10:05:01\",\"\"\n"));
    }

    void textNameColumn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("column");
        QTest::newRow("30 characters, whole")
            << "abcdefghijklmnopqrstuvwxyz1234" << QByteArray("abcdefghijklmnopqrstuvwxyz1234");
        QTest::newRow("31 characters, 29 and an ellipsis")
            << "abcdefghijklmnopqrstuvwxyz12345"
            << QByteArray("abcdefghijklmnopqrstuvwxyz123\xE2\x80\xA6");
        // 30 characters but 31 UTF-16 units: the emoji does not fit whole, so it goes.
        QTest::newRow("emoji at the cut")
            << QString::fromUtf8("abcdefghijklmnopqrstuvwxyz123\xF0\x9F\x98\x80")
            << QByteArray("abcdefghijklmnopqrstuvwxyz123 ");
        QTest::newRow("emoji kept before the ellipsis")
            << QString::fromUtf8("abcdefghijklmnopqrstuvwxyz12\xF0\x9F\x98\x80xy")
            << QByteArray("abcdefghijklmnopqrstuvwxyz12\xF0\x9F\x98\x80\xE2\x80\xA6");
        QTest::newRow("short, padded") << "xterm" << QByteArray("xterm                         ");
        // One character of 121 UTF-16 units: kept whole rather than cut to nothing.
        const QString piled = QLatin1Char('a') + QString(120, QChar(0x0301));
        QTest::newRow("one huge cluster, whole") << piled << piled.toUtf8();
        QTest::newRow("a huge cluster after the first, dropped")
            << QLatin1Char('b') + piled << QByteArray("b                             ");
    }
    void textNameColumn() {
        QFETCH(QString, name);
        QFETCH(QByteArray, column);
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        QCOMPARE(
            bytes({record(name, QStringLiteral("x"), utc(9, 0, 0))}, ExportFormat::Text, formatter),
            QByteArray("09:00:00 ") + column + QByteArray("  x"));
    }

    // Characters XML 1.0 cannot carry become U+FFFD; the other formats keep them.
    void xmlForbiddenCharacters() {
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        const QList<TrackedApp> apps{record(QString::fromUtf8("Bad\x01Tab\tName\xEF\xBF\xBE"),
                                            QStringLiteral("a\x1b"), utc(9, 0, 0))};
        QCOMPARE(bytes(apps, ExportFormat::Xml, formatter),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<processes>\n"
                            "\t<process>\n"
                            "\t\t<name>Bad\xEF\xBF\xBDTab\tName\xEF\xBF\xBD</name>\n"
                            "\t\t<activated>09:00:00</activated>\n"
                            "\t\t<bundleIdentifier>a\xEF\xBF\xBD</bundleIdentifier>\n"
                            "\t</process>\n"
                            "</processes>"));
        QCOMPARE(bytes(apps, ExportFormat::Json, formatter),
                 QByteArray("[\n  {\n"
                            "    \"Name\" : \"Bad\\u0001Tab\\tName\xEF\xBF\xBE\",\n"
                            "    \"Activated\" : \"09:00:00\",\n"
                            "    \"Bundle Identifier\" : \"a\\u001b\"\n"
                            "  }\n]"));
    }

    void jsonRefusesBrokenUnicode() {
        const ActivatedTimeFormatter formatter(QStringLiteral("de_DE"), "UTC");
        const QString lone = QStringLiteral("half ") + QChar(0xD83D);
        const PersistManager::ExportData data = PersistManager::makeExportData(
            {record(lone, QStringLiteral("x"), utc(9, 0, 0))}, ExportFormat::Json, formatter);
        QVERIFY(!data.bytes);
        QVERIFY(!data.error.isEmpty());
    }
};

QTEST_MAIN(ExportFormatsTest)
#include "tst_formats.moc"
