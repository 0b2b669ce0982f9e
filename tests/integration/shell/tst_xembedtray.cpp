// The XEmbed tray item under Xvfb + openbox + tint2 (a tray along the top edge), clicked for real
// with xdotool.
#include "ManualClock.h"
#include "X11Probe.h"
#include "shell/PanelWindow.h"
#include "shell/tray/TrayPresence.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr QRgb kIconColour = 0xff129a56;

QPoint centre(const QRect& rect) {
    return rect.topLeft() + QPoint(rect.width() / 2, rect.height() / 2);
}

// The server handles the move before the click it sent after it. (--sync would wait for ever when
// the pointer is already there.)
bool clickAt(const QPoint& point, const QStringList& buttonArguments) {
    return xdotool(QStringList{QStringLiteral("mousemove"), QString::number(point.x()),
                               QString::number(point.y())} +
                   buttonArguments);
}

QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}
}  // namespace

class XEmbedTrayTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TrayPresence> m_tray;
    std::unique_ptr<PanelWindow> m_panel;
    ManualClock m_clock;
    QRect m_item;
    X11Probe m_x11;

    static QWidget* iconWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0) {
                return widget;
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_x11.isConnected());
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!QDBusConnection::sessionBus().isConnected());
        m_tray = std::make_unique<TrayPresence>(QDBusConnection::sessionBus());
        QCOMPARE(m_tray->kind(), TrayPresence::Kind::XEmbed);
        QPixmap pixmap(48, 48);
        pixmap.fill(QColor::fromRgb(kIconColour));
        m_tray->setIcon(QIcon(pixmap));
        m_tray->setToolTip(QStringLiteral("Text & Editor"));
        m_tray->setMenuEntry(QStringLiteral("Text & Editor"), QIcon(pixmap));

        m_panel = std::make_unique<PanelWindow>();
        m_panel->setClock(&m_clock);
        m_panel->setPanelSize(QSize(300, 200));
        connect(m_tray.get(), &StatusItem::activated, m_panel.get(),
                [this](const QPoint& point) { m_panel->toggle(point, m_tray->geometry()); });
        // Wait for the tray to take the icon in, then for Qt to learn where it went.
        QTRY_VERIFY_WITH_TIMEOUT(iconWindow() && m_x11.ancestors(iconWindow()->winId()).size() >= 2,
                                 10000);
        QTRY_VERIFY(m_tray->geometry() && m_tray->geometry()->topLeft() != QPoint(0, 0));
        m_item = *m_tray->geometry();
        qInfo() << "tray item at" << m_item;
    }

    void theIconIsEmbeddedInTheTray() {
        const uint32_t trayOwner = m_x11.selectionOwner("_NET_SYSTEM_TRAY_S0");
        QVERIFY(trayOwner != 0);
        // The tray reparents the icon into a window of its own: one of our icon's ancestors
        // belongs to the client that owns the tray selection.
        const QList<uint32_t> ancestors = m_x11.ancestors(uint32_t(iconWindow()->winId()));
        QVERIFY(ancestors.size() >= 2);
        QVERIFY(std::any_of(ancestors.begin(), ancestors.end() - 1,
                            [&](uint32_t window) { return m_x11.sameClient(window, trayOwner); }));

        // The tray draws our icon where the item says it is.
        const QString path =
            qEnvironmentVariable("QUORVANE_TEST_TMP") + QStringLiteral("/../tst_XEmbedTray.png");
        QTRY_VERIFY_WITH_TIMEOUT(
            areaOfColour(takeScreenshot(path), m_item, kIconColour).width() >= m_item.width() / 2,
            10000);
    }

    void aClickOpensAndClosesThePanel() {
        QSignalSpy shown(m_panel.get(), &PanelWindow::shown);
        QVERIFY(clickAt(centre(m_item), {QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(m_panel->isVisible());
        const QRect panel = m_panel->geometry();
        // Under the item, lined up with its left edge, 4 px below the tray's panel (its strut
        // reaches below the item).
        QCOMPARE(panel.topLeft(), QPoint(m_item.left(), 32 + 4));
        QVERIFY(m_panel->screen()->availableGeometry().contains(panel));

        // The click on the item closes the popup; it must not open it again straight away.
        QVERIFY(clickAt(centre(m_item), {QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(!m_panel->isVisible());
        QVERIFY(xdotool({QStringLiteral("getmouselocation")}));
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!m_panel->isVisible());

        // Later clicks open it again; Escape and a click elsewhere close it.
        m_clock.advance(1);
        QVERIFY(clickAt(centre(m_item), {QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(m_panel->isVisible());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(!m_panel->isVisible());

        m_clock.advance(1);
        QVERIFY(clickAt(centre(m_item), {QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(m_panel->isVisible());
        QVERIFY(clickAt(QPoint(20, 600), {QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(!m_panel->isVisible());
    }

    void rightClickAndCtrlClickShowTheMenuBelowTheItem_data() {
        QTest::addColumn<QStringList>("click");
        QTest::newRow("right click") << QStringList{QStringLiteral("click"), QStringLiteral("3")};
        QTest::newRow("Ctrl+click") << QStringList{
            QStringLiteral("keydown"), QStringLiteral("ctrl"),  QStringLiteral("click"),
            QStringLiteral("1"),       QStringLiteral("keyup"), QStringLiteral("ctrl")};
    }

    void rightClickAndCtrlClickShowTheMenuBelowTheItem() {
        QFETCH(QStringList, click);
        m_clock.advance(1);
        // Anywhere inside the item: the menu still lines up with its left edge.
        QVERIFY(clickAt(m_item.topLeft() + QPoint(m_item.width() - 2, m_item.height() - 2), click));
        QTRY_VERIFY(openMenu() && openMenu()->isVisible());
        QMenu* menu = openMenu();
        QCOMPARE(menu->pos(), QPoint(m_item.left(), m_item.bottom() + 1 + 4));
        QCOMPARE(menu->actions().size(), 1);
        QAction* entry = menu->actions().first();
        QCOMPARE(entry->text(), QStringLiteral("Text && Editor"));
        QVERIFY(entry->font().bold());
        QVERIFY(!entry->icon().isNull());
        QVERIFY(!m_panel->isVisible());

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(!openMenu());
    }
};

QTEST_MAIN(XEmbedTrayTest)
#include "tst_xembedtray.moc"
