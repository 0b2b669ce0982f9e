#include "panel/TimeActiveFormatter.h"

#include <QTest>

namespace {
QDateTime at(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}
}  // namespace

class TimeActiveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        const QDateTime now = at(2026, 12, 16, 15, 0, 0);
        QTest::newRow("nothing yet") << "en_US" << now << now << "0 sec";
        QTest::newRow("59 seconds") << "en_US" << now.addSecs(-59) << now << "59 sec";
        QTest::newRow("65 minutes and change")
            << "en_US" << now.addSecs(-(65 * 60 + 12)) << now << "1 hr, 5 min";
        QTest::newRow("zero hours are skipped")
            << "en_US" << at(2026, 12, 15, 14, 55, 0) << now << "1 day, 5 min";
        QTest::newRow("days and hours")
            << "en_US" << at(2026, 12, 14, 12, 0, 0) << now << "2 days, 3 hr";
        QTest::newRow("calendar month")
            << "en_US" << at(2026, 11, 14, 15, 0, 0) << now << "1 mth, 2 days";
        QTest::newRow("years and months")
            << "en_US" << at(2025, 9, 16, 15, 0, 0) << now << "1 yr, 3 mths";
        QTest::newRow("clock stepped back a few seconds")
            << "en_US" << now.addSecs(5) << now << "0 sec";
        QTest::newRow("clock stepped back two days") << "en_US" << now.addDays(2) << now << "0 sec";
        QTest::newRow("no start") << "en_US" << QDateTime() << now << "Unknown";
        QTest::newRow("German") << "de_DE" << now.addSecs(-(65 * 60)) << now << "1 Std., 5 Min.";
    }
    void format() {
        QFETCH(QString, locale);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(TimeActiveFormatter(locale, "UTC").format(start, now), expected);
    }

    // A view wakes when its text changes: the next second, minute or hour counted from the start.
    void nextChange_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime start = at(2026, 12, 16, 8, 0, 0).addMSecs(250);
        QTest::newRow("seconds") << start << start.addSecs(42) << start.addSecs(43);
        QTest::newRow("minutes and seconds")
            << start << start.addSecs(5 * 60 + 30) << start.addSecs(5 * 60 + 31);
        QTest::newRow("hours and minutes")
            << start << start.addSecs(3600 + 5 * 60 + 30).addMSecs(400)
            << start.addSecs(3600 + 6 * 60);
        QTest::newRow("a whole hour turns at the next second")
            << start << start.addSecs(3600) << start.addSecs(3601);
        QTest::newRow("hours and seconds")
            << start << start.addSecs(3600 + 59) << start.addSecs(3600 + 60);
        QTest::newRow("days and hours") << start << start.addDays(2).addSecs(3 * 3600 + 5 * 60)
                                        << start.addDays(2).addSecs(4 * 3600);
        QTest::newRow("days and minutes")
            << start << start.addDays(2).addSecs(5 * 60 + 30) << start.addDays(2).addSecs(6 * 60);
        QTest::newRow("clock stepped back") << start << start.addSecs(-90) << start.addSecs(1);
        QTest::newRow("no start") << QDateTime() << start << QDateTime();
    }
    void nextChange() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expected);
        const TimeActiveFormatter formatter("en_US", "UTC");
        const QDateTime next = formatter.nextChange(start, now);
        QCOMPARE(next, expected);
        if (next.isValid()) {
            QVERIFY(formatter.format(start, next) != formatter.format(start, now));
            QCOMPARE(formatter.format(start, next.addMSecs(-1)), formatter.format(start, now));
        }
    }
};

QTEST_GUILESS_MAIN(TimeActiveTest)
#include "tst_timeactive.moc"
