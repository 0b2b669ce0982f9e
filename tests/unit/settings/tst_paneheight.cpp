#include "settings/PaneHeight.h"

#include <QList>
#include <QTest>

#include <optional>

using Measurements = QList<PaneHeight::Measurement>;
Q_DECLARE_METATYPE(std::optional<double>)

class PaneHeightTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void heights_data() {
        QTest::addColumn<std::optional<double>>("visibleScreenHeight");
        QTest::addColumn<Measurements>("measurements");
        QTest::addColumn<double>("ceiling");
        QTest::addColumn<double>("frameHeight");

        const std::optional<double> noScreen;
        QTest::newRow("no screen, before measuring") << noScreen << Measurements{} << 620.0
                                                     << 240.0;
        QTest::newRow("no screen, tall content")
            << noScreen << Measurements{{900, 0}} << 620.0 << 620.0;
        QTest::newRow("500 visible: the ceiling keeps 400")
            << std::optional(500.0) << Measurements{{1000, 0}} << 400.0 << 400.0;
        QTest::newRow("1000 visible") << std::optional(1000.0) << Measurements{{1000, 0}}
                                      << 840.0 << 840.0;
        QTest::newRow("content 50 rises to the floor")
            << std::optional(1000.0) << Measurements{{50, 0}} << 840.0 << 80.0;
        QTest::newRow("content and insets past a 700 ceiling")
            << std::optional(860.0) << Measurements{{990, 10}} << 700.0 << 700.0;
        QTest::newRow("insets count towards the height")
            << std::optional(1000.0) << Measurements{{300, 16}} << 840.0 << 316.0;
        QTest::newRow("a 0.6 move is ignored")
            << std::optional(1000.0) << Measurements{{300, 0}, {300.6, 0}} << 840.0 << 300.0;
        QTest::newRow("a 1 move is taken")
            << std::optional(1000.0) << Measurements{{300, 0}, {301, 0}} << 840.0 << 301.0;
        QTest::newRow("a 1 move down is taken")
            << std::optional(1000.0) << Measurements{{300, 0}, {299, 0}} << 840.0 << 299.0;
        QTest::newRow("insets alone change nothing")
            << std::optional(1000.0) << Measurements{{300, 10}, {300, 40}} << 840.0 << 310.0;
        QTest::newRow("small moves add up against the last one taken")
            << std::optional(1000.0) << Measurements{{300, 0}, {300.6, 0}, {301.2, 0}} << 840.0
            << 301.2;
        QTest::newRow("the first measurement replaces 240 even when close to it")
            << std::optional(1000.0) << Measurements{{240.5, 0}} << 840.0 << 240.5;
    }

    void heights() {
        QFETCH(std::optional<double>, visibleScreenHeight);
        QFETCH(Measurements, measurements);
        QFETCH(double, ceiling);
        QFETCH(double, frameHeight);

        QCOMPARE(PaneHeight::ceiling(visibleScreenHeight), ceiling);
        PaneHeight height;
        for (const PaneHeight::Measurement& measurement : measurements) {
            height.measure(measurement);
        }
        QCOMPARE(height.frameHeight(PaneHeight::ceiling(visibleScreenHeight)), frameHeight);
    }

    void measureReportsOnlyRealMoves() {
        PaneHeight height;
        QVERIFY(height.measure({300, 0}));
        QVERIFY(!height.measure({300.6, 0}));
        QVERIFY(!height.measure({300.2, 24}));
        QVERIFY(height.measure({301, 0}));
        QCOMPARE(height.contentHeight(), 301.0);
    }
};

QTEST_APPLESS_MAIN(PaneHeightTest)
#include "tst_paneheight.moc"
