// The tray item's context menu: what it shows, where, and which clicks ask for it.
#include "shell/tray/StatusItemMenu.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTest>

#include <memory>
#include <optional>

class StatusItemMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneBoldItemNamingTheFrontApplication() {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        std::unique_ptr<QMenu> menu(
            StatusItemMenu::makeMenu(QStringLiteral("Tom & Jerry"), QIcon(pixmap)));
        QCOMPARE(menu->actions().size(), 1);
        QAction* item = menu->actions().first();
        // A name is data: its '&' is shown, not taken for a shortcut marker.
        QCOMPARE(item->text(), QStringLiteral("Tom && Jerry"));
        QVERIFY(item->font().bold());
        QVERIFY(!item->icon().isNull());
        QVERIFY(item->isEnabled());
        QCOMPARE(menu->accessibleName(), QStringLiteral("Tom & Jerry"));
    }

    void nothingInFrontReadsOneMoment() {
        std::unique_ptr<QMenu> menu(StatusItemMenu::makeMenu(QString(), QIcon()));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("One moment..."));
        QVERIFY(menu->actions().first()->icon().isNull());
    }

    void placedUnderTheItemsLeftEdge_data() {
        QTest::addColumn<std::optional<QRect>>("item");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("left half")
            << std::optional<QRect>(QRect(100, 0, 60, 24)) << QPoint(105, 12) << QPoint(100, 28);
        QTest::newRow("right half")
            << std::optional<QRect>(QRect(100, 0, 60, 24)) << QPoint(155, 12) << QPoint(100, 28);
        QTest::newRow("item unknown: at the click")
            << std::optional<QRect>() << QPoint(155, 12) << QPoint(155, 12);
    }

    void placedUnderTheItemsLeftEdge() {
        QFETCH(std::optional<QRect>, item);
        QFETCH(QPoint, click);
        QFETCH(QPoint, expected);
        QCOMPARE(StatusItemMenu::position(item, click), expected);
    }

    void whichClicksAskForTheMenu_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("menu");
        QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers() << true;
        QTest::newRow("Ctrl+left")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << false;
        QTest::newRow("Shift+left")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Alt+left") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::AltModifier)
                                  << false;
        QTest::newRow("Super+left")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::MetaModifier) << false;
        QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers() << false;
    }

    void whichClicksAskForTheMenu() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, menu);
        QCOMPARE(StatusItemMenu::isMenuClick(button, modifiers), menu);
    }
};

QTEST_MAIN(StatusItemMenuTest)
#include "tst_statusitemmenu.moc"
