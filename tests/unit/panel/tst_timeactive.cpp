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
};

QTEST_GUILESS_MAIN(TimeActiveTest)
#include "tst_timeactive.moc"
