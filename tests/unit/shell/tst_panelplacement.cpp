// Where the panel goes for each place of the tray's panel, on two 1280 x 800 monitors side by
// side.
#include "shell/PanelPlacement.h"

#include <QTest>

using PanelPlacement::Side;

namespace {
const QRect kLeftMonitor(0, 0, 1280, 800);
const QRect kRightMonitor(1280, 0, 1280, 800);
const QSize kPanel(400, 500);
}  // namespace

class PanelPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void place_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<Side>("side");
        // A 30 px panel on each edge in turn, its tray item near the far end.
        QTest::newRow("top panel")
            << QRect(1200, 3, 24, 24) << kLeftMonitor << QRect(0, 30, 1280, 770) << kPanel
            << QRect(880, 34, 400, 500) << Side::Top;
        QTest::newRow("bottom panel: opens upward")
            << QRect(1200, 773, 24, 24) << kLeftMonitor << QRect(0, 0, 1280, 770) << kPanel
            << QRect(880, 266, 400, 500) << Side::Bottom;
        QTest::newRow("left panel")
            << QRect(3, 700, 24, 24) << kLeftMonitor << QRect(30, 0, 1250, 800) << kPanel
            << QRect(34, 224, 400, 500) << Side::Left;
        QTest::newRow("right panel, item in the upper half")
            << QRect(1253, 100, 24, 24) << kLeftMonitor << QRect(0, 0, 1250, 800) << kPanel
            << QRect(846, 100, 400, 500) << Side::Right;
        // The tray item is lower than the strut's edge would put a click: the panel still keeps
        // 4 px from the panel, not from the item.
        QTest::newRow("item inside a thick strut")
            << QRect(600, 5, 24, 24) << kLeftMonitor << QRect(0, 48, 1280, 752) << kPanel
            << QRect(600, 52, 400, 500) << Side::Top;
        QTest::newRow("second monitor, top panel")
            << QRect(2500, 3, 24, 24) << kRightMonitor << QRect(1280, 30, 1280, 770) << kPanel
            << QRect(2160, 34, 400, 500) << Side::Top;
        QTest::newRow("second monitor, kept off the first one")
            << QRect(1285, 773, 24, 24) << kRightMonitor << QRect(1280, 0, 1280, 770) << kPanel
            << QRect(1285, 266, 400, 500) << Side::Bottom;
        QTest::newRow("no strut: 4 px from the item")
            << QRect(700, 0, 24, 24) << kLeftMonitor << kLeftMonitor << kPanel
            << QRect(700, 28, 400, 500) << Side::Top;
        QTest::newRow("no strut, bottom half: above the item")
            << QRect(700, 776, 24, 24) << kLeftMonitor << kLeftMonitor << kPanel
            << QRect(700, 272, 400, 500) << Side::Bottom;
        QTest::newRow("no strut, beside a side edge")
            << QRect(1260, 300, 20, 20) << kLeftMonitor << kLeftMonitor << kPanel
            << QRect(856, 300, 400, 500) << Side::Right;
        QTest::newRow("taller than the room: cut, never over the panel or off screen")
            << QRect(1200, 3, 24, 24) << kLeftMonitor << QRect(0, 30, 1280, 770) << QSize(430, 1020)
            << QRect(850, 34, 430, 766) << Side::Top;
        QTest::newRow("taller than the room above a bottom panel")
            << QRect(100, 773, 24, 24) << kLeftMonitor << QRect(0, 0, 1280, 770) << QSize(430, 1020)
            << QRect(100, 0, 430, 766) << Side::Bottom;
    }
    void place() {
        QFETCH(QRect, anchor);
        QFETCH(QRect, screen);
        QFETCH(QRect, workArea);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        QFETCH(Side, side);
        const PanelPlacement::Placement placement =
            PanelPlacement::place(anchor, screen, workArea, size);
        QCOMPARE(placement.geometry, expected);
        QCOMPARE(placement.side, side);
    }

    // The tray's panel takes its band off a work area that does not leave it out already (Qt
    // reports whole monitors as the work area where there are several).
    void workAreaBeside_data() {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<std::optional<QRect>>("trayPanel");
        QTest::addColumn<QRect>("expected");
        const QRect right(1280, 0, 1280, 800);
        QTest::newRow("panel unknown") << right << std::optional<QRect>() << right;
        QTest::newRow("top") << right << std::optional(QRect(1280, 0, 1280, 32))
                             << QRect(1280, 32, 1280, 768);
        QTest::newRow("top, already left out")
            << QRect(1280, 32, 1280, 768) << std::optional(QRect(1280, 0, 1280, 32))
            << QRect(1280, 32, 1280, 768);
        QTest::newRow("bottom") << right << std::optional(QRect(1280, 768, 1280, 32))
                                << QRect(1280, 0, 1280, 768);
        QTest::newRow("left") << right << std::optional(QRect(1280, 0, 32, 800))
                              << QRect(1312, 0, 1248, 800);
        QTest::newRow("right") << right << std::optional(QRect(2528, 0, 32, 800))
                               << QRect(1280, 0, 1248, 800);
        QTest::newRow("a short panel in a corner")
            << right << std::optional(QRect(2200, 0, 360, 32)) << QRect(1280, 32, 1280, 768);
        QTest::newRow("on the other monitor")
            << right << std::optional(QRect(0, 0, 1280, 32)) << right;
    }
    void workAreaBeside() {
        QFETCH(QRect, workArea);
        QFETCH(std::optional<QRect>, trayPanel);
        QFETCH(QRect, expected);
        QCOMPARE(PanelPlacement::workAreaBeside(workArea, QRect(1280, 0, 1280, 800), trayPanel),
                 expected);
    }

    // With nothing clicked yet, the corner of the work area at the tray's end of its panel.
    void corner_data() {
        QTest::addColumn<std::optional<QRect>>("trayPanel");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("top") << std::optional(QRect(0, 0, 1280, 30)) << QRect(0, 30, 1280, 770)
                             << QRect(880, 34, 400, 500);
        QTest::newRow("bottom") << std::optional(QRect(0, 770, 1280, 30)) << QRect(0, 0, 1280, 770)
                                << QRect(880, 266, 400, 500);
        QTest::newRow("left") << std::optional(QRect(0, 0, 30, 800)) << QRect(30, 0, 1250, 800)
                              << QRect(34, 300, 400, 500);
        QTest::newRow("right") << std::optional(QRect(1250, 0, 30, 800)) << QRect(0, 0, 1250, 800)
                               << QRect(846, 300, 400, 500);
        QTest::newRow("panel unknown: the side the work area leaves room for")
            << std::optional<QRect>() << QRect(0, 0, 1280, 770) << QRect(880, 266, 400, 500);
        QTest::newRow("nothing known: top right")
            << std::optional<QRect>() << kLeftMonitor << QRect(880, 4, 400, 500);
    }
    void corner() {
        QFETCH(std::optional<QRect>, trayPanel);
        QFETCH(QRect, workArea);
        QFETCH(QRect, expected);
        const QRect anchor = PanelPlacement::cornerAnchor(trayPanel, kLeftMonitor, workArea);
        QCOMPARE(PanelPlacement::place(anchor, kLeftMonitor, workArea, kPanel).geometry, expected);
    }
};

QTEST_GUILESS_MAIN(PanelPlacementTest)
#include "tst_panelplacement.moc"
