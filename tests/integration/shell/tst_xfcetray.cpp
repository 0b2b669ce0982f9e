// Our StatusNotifierItem in a real host: xfce4-panel 4.18's status tray under Xvfb + openbox, on
// a private session bus. Screenshots land beside the test's build folder for a person to check.
#include "BusCall.h"
#include "ManualClock.h"
#include "X11Probe.h"
#include "shell/PanelWindow.h"
#include "shell/tray/TrayPresence.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace {
constexpr QRgb kIconColour = 0xff129a56;

QDBusConnection hostSide() {
    static QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("observer"));
    return bus;
}

QStringList registeredItems() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher")
        << QStringLiteral("RegisteredStatusNotifierItems");
    const QDBusMessage reply = callAndWait(hostSide(), get);
    return reply.arguments().value(0).value<QDBusVariant>().variant().toStringList();
}
}  // namespace

class XfceTrayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ourItemShowsInThePanelAndOpensThePanelWindow() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(hostSide().isConnected());

        TrayPresence tray(QDBusConnection::sessionBus());
        QCOMPARE(tray.kind(), TrayPresence::Kind::StatusNotifier);
        QPixmap pixmap(48, 48);
        pixmap.fill(QColor::fromRgb(kIconColour));
        tray.setIcon(QIcon(pixmap));
        tray.setToolTip(QStringLiteral("Text Editor"));
        tray.setLabel(QStringLiteral("Text Editor"), QStringLiteral("abcdefghijk"));
        tray.setMenuEntry(QStringLiteral("Text_Editor"), QIcon(pixmap));

        // The panel's own watcher lists us (hosts write the bus name, some add the object path).
        const QString service = QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                                    .arg(QCoreApplication::applicationPid());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList items = registeredItems();
                return std::any_of(items.begin(), items.end(), [&](const QString& item) {
                    return item == service || item.startsWith(service + QLatin1Char('/')) ||
                           item.startsWith(QDBusConnection::sessionBus().baseService() +
                                           QLatin1Char('/'));
                });
            }(),
            10000);

        // The host draws our pixmap in the panel along the top edge.
        QRect icon;
        QTRY_VERIFY_WITH_TIMEOUT(
            (icon = areaOfColour(takeScreenshot(screenshotPath(QStringLiteral("item"))),
                                 QRect(0, 0, 1280, 40), kIconColour),
             icon.width() >= 12 && icon.height() >= 12),
            10000);
        qInfo() << "the panel drew our icon at" << icon;
        // One icon: the panel's XEmbed tray does not show a second one beside it.
        QVERIFY(icon.width() <= 32 && icon.height() <= 32);

        PanelWindow panel;
        ManualClock clock;
        panel.setClock(&clock);
        panel.setPanelSize(QSize(300, 200));
        connect(&tray, &StatusItem::activated, &panel,
                [&](const QPoint& point) { panel.toggle(point, tray.geometry()); });

        // A click on it: the host calls Activate with the pointer's position.
        const QPoint click = icon.center();
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QString::number(click.x()),
                     QString::number(click.y()), QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(panel.isVisible());
        // The host speaks in device pixels, the panel is placed in logical ones (QT_SCALE_FACTOR).
        const qreal ratio = panel.screen()->devicePixelRatio();
        QCOMPARE(panel.geometry().left(), qRound(click.x() / ratio));
        QVERIFY(panel.geometry().top() * ratio > icon.bottom());
        QVERIFY(panel.screen()->availableGeometry().contains(panel.geometry()));
        takeScreenshot(screenshotPath(QStringLiteral("panel")));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(!panel.isVisible());

        // A Ctrl+click reaches us as an activation: our own menu opens at the click instead. Ctrl
        // is held until then, as a hand would: the activation is read with the keys held when it
        // arrives, which on a busy machine is after a quick release.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(click.x()),
                         QString::number(click.y()), QStringLiteral("keydown"),
                         QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // At the point the host gives: the click's column, under the panel.
        QCOMPARE(menu->pos().x(), qRound(click.x() / ratio));
        QVERIFY(menu->pos().y() * ratio > icon.bottom());
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Text_Editor"));
        QVERIFY(!panel.isVisible());
        menu->close();

        // A right click: the host draws our one-item menu itself.
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QString::number(click.x()),
                     QString::number(click.y()), QStringLiteral("click"), QStringLiteral("3")}));
        QTRY_VERIFY_WITH_TIMEOUT(
            !areaOfColour(takeScreenshot(screenshotPath(QStringLiteral("menu"))),
                          QRect(0, icon.bottom() + 1, 1280, 100), kIconColour)
                 .isEmpty(),
            10000);
        QVERIFY(!panel.isVisible());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    }
};

QTEST_MAIN(XfceTrayTest)
#include "tst_xfcetray.moc"
