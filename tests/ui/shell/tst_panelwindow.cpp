// Where the panel window goes, how it resizes and when a click on the tray item opens it, on the
// offscreen platform's 800 x 800 screen.
#include "ManualClock.h"
#include "shell/PanelWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <optional>

class PanelWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    }

    void opensByTheItem_data() {
        QTest::addColumn<std::optional<QRect>>("item");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        // 4 px from the item: this screen's panel reserves no room.
        QTest::newRow("under an item at the top")
            << std::optional<QRect>(QRect(100, 0, 24, 24)) << QPoint(110, 10) << QSize(200, 150)
            << QRect(100, 28, 200, 150);
        QTest::newRow("above an item at the bottom")
            << std::optional<QRect>(QRect(100, 776, 24, 24)) << QPoint(110, 790) << QSize(200, 150)
            << QRect(100, 622, 200, 150);
        QTest::newRow("pushed left at the right edge")
            << std::optional<QRect>(QRect(780, 0, 20, 24)) << QPoint(790, 10) << QSize(200, 150)
            << QRect(600, 28, 200, 150);
        QTest::newRow("at the click where the item's place is unknown")
            << std::optional<QRect>() << QPoint(300, 40) << QSize(200, 150)
            << QRect(300, 45, 200, 150);
        QTest::newRow("no larger than the screen")
            << std::optional<QRect>(QRect(10, 0, 24, 24)) << QPoint(20, 10) << QSize(430, 1020)
            << QRect(10, 28, 430, 772);
    }

    void opensByTheItem() {
        QFETCH(std::optional<QRect>, item);
        QFETCH(QPoint, click);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        PanelWindow panel;
        panel.setPanelSize(size);
        panel.toggle(click, item);
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.geometry(), expected);
        QVERIFY(panel.windowFlags().testFlag(Qt::Popup));
        QCOMPARE(panel.windowTitle(), QStringLiteral("Quorvane"));

        panel.toggle(click, item);
        QVERIFY(!panel.isVisible());
    }

    void resizingKeepsTheCornerAtTheItem_data() {
        QTest::addColumn<QRect>("item");
        QTest::addColumn<QRect>("expected");
        // Small (370 x 515, here 200 x 150) to a bigger size of 230 x 300.
        QTest::newRow("below: the top edge stays")
            << QRect(100, 0, 24, 24) << QRect(100, 28, 230, 300);
        QTest::newRow("above: the bottom edge stays, it grows upward")
            << QRect(100, 776, 24, 24) << QRect(100, 472, 230, 300);
        QTest::newRow("then kept on screen") << QRect(700, 0, 24, 24) << QRect(570, 28, 230, 300);
    }

    void resizingKeepsTheCornerAtTheItem() {
        QFETCH(QRect, item);
        QFETCH(QRect, expected);
        PanelWindow panel;
        panel.setPanelSize(QSize(200, 150));
        panel.toggle(item.center(), item);
        QVERIFY(panel.isVisible());
        panel.setPanelSize(QSize(230, 300));
        QCOMPARE(panel.geometry(), expected);
    }

    // The panel's content has the fixed size of the chosen panel size, as the history panel
    // has; a smaller size must shrink the window too, not leave the content floating in it.
    void followsItsContentToAnySize_data() {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("smaller") << QSize(430, 600) << QSize(370, 515) << QRect(100, 28, 370, 515);
        QTest::newRow("larger") << QSize(370, 515) << QSize(430, 600) << QRect(100, 28, 430, 600);
        // Cut to the room below the item to fit, then back to the full size there.
        QTest::newRow("back from one cut to the screen")
            << QSize(430, 1020) << QSize(400, 720) << QRect(100, 28, 400, 720);
    }

    void followsItsContentToAnySize() {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(QRect, expected);
        PanelWindow panel;
        auto* content = new QLabel(QStringLiteral("content"));
        content->setFixedSize(from);
        panel.setContent(content);
        panel.setPanelSize(from);
        const QRect item(100, 0, 24, 24);
        panel.toggle(item.center(), item);
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.size(), from.boundedTo(QSize(800, 800 - 28)));

        content->setFixedSize(to);
        panel.setPanelSize(to);
        QCOMPARE(panel.geometry(), expected);
        // Still so once the layout has run.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(panel.geometry(), expected);
        QCOMPARE(content->geometry(), QRect(QPoint(0, 0), to));
    }

    void theClickThatClosedItDoesNotReopenIt_data() {
        QTest::addColumn<int>("millisecondsLater");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the same click") << 0 << false;
        QTest::newRow("299 ms later") << 299 << false;
        QTest::newRow("300 ms later") << 300 << true;
    }

    void theClickThatClosedItDoesNotReopenIt() {
        QFETCH(int, millisecondsLater);
        QFETCH(bool, opens);
        ManualClock clock;
        PanelWindow panel;
        panel.setClock(&clock);
        const QRect item(100, 0, 24, 24);
        panel.toggle(item.center(), item);
        QVERIFY(panel.isVisible());
        // What a click outside a popup does.
        panel.close();
        QVERIFY(!panel.isVisible());
        clock.set(clock.now().addMSecs(millisecondsLater));
        panel.toggle(item.center(), item);
        QCOMPARE(panel.isVisible(), opens);
    }

    void escapeClosesAndTheNextClickOpens() {
        ManualClock clock;
        PanelWindow panel;
        panel.setClock(&clock);
        const QRect item(100, 0, 24, 24);
        panel.toggle(item.center(), item);
        QVERIFY(panel.isVisible());
        QTest::keyClick(&panel, Qt::Key_Escape);
        QVERIFY(!panel.isVisible());
        panel.toggle(item.center(), item);
        QVERIFY(panel.isVisible());
    }

    void ownsItsContent() {
        auto panel = std::make_unique<PanelWindow>();
        QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
        QPointer<QLabel> second = new QLabel(QStringLiteral("second"));
        panel->setContent(first);
        QCOMPARE(first->parentWidget(), panel.get());
        panel->setContent(second);
        QVERIFY(first.isNull());
        panel.reset();
        QVERIFY(second.isNull());
    }
};

QTEST_MAIN(PanelWindowTest)
#include "tst_panelwindow.moc"
