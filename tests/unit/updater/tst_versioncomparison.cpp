#include "updater/VersionComparison.h"

#include <QTest>

class VersionComparisonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void orders_data() {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::newRow("numeric, not textual") << u"1.9"_qs << u"1.10"_qs;
        QTest::newRow("major wins") << u"1.99.99"_qs << u"2.0"_qs;
        QTest::newRow("extra component") << u"1.2"_qs << u"1.2.1"_qs;
        QTest::newRow("pre-release before release") << u"1.2.0-beta2"_qs << u"1.2.0"_qs;
        QTest::newRow("pre-release without separator") << u"1.2rc1"_qs << u"1.2"_qs;
        QTest::newRow("pre-release after previous release") << u"1.1"_qs << u"1.2-alpha"_qs;
        QTest::newRow("pre-release numbers") << u"1.2-beta2"_qs << u"1.2-beta10"_qs;
        QTest::newRow("pre-release names") << u"1.2-beta3"_qs << u"1.2-rc1"_qs;
        QTest::newRow("larger than 32 bits") << u"1.4294967296"_qs << u"1.4294967297"_qs;
    }

    void orders() {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        QVERIFY(compareVersions(older, newer) < 0);
        QVERIFY(compareVersions(newer, older) > 0);
    }

    void equal_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("identical") << u"1.2.3"_qs << u"1.2.3"_qs;
        QTest::newRow("trailing zero") << u"1.2"_qs << u"1.2.0"_qs;
        QTest::newRow("surrounding space") << u" 1.2 "_qs << u"1.2"_qs;
        QTest::newRow("suffix case") << u"1.2-RC1"_qs << u"1.2-rc1"_qs;
    }

    void equal() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QCOMPARE(compareVersions(a, b), 0);
        QCOMPARE(compareVersions(b, a), 0);
    }
};

QTEST_GUILESS_MAIN(VersionComparisonTest)
#include "tst_versioncomparison.moc"
