// The quorvane executable in a real StatusNotifierItem host (xfce4-panel on a headless desktop):
// its item registers with the panel, its menu follows the application in front, and a click on
// the icon opens the panel window under it.
#include "BusCall.h"
#include "ExecutableUnderTest.h"
#include "X11Probe.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

namespace {
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

QVariant busProperty(const QString& service, const QString& path, const QString& interface,
                     const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    return callAndWait(QDBusConnection::sessionBus(), get)
        .arguments()
        .value(0)
        .value<QDBusVariant>()
        .variant();
}

// The label of the menu's one item and the menu's revision.
std::pair<QString, uint> menuEntry(const QString& service) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList{QStringLiteral("label")};
    const QDBusMessage reply = callAndWait(QDBusConnection::sessionBus(), call);
    if (reply.arguments().size() != 2) {
        return {QString(), 0};
    }
    const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
    int id = -1;
    QVariantMap properties;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    QDBusVariant child;
    root >> child;
    root.endArray();
    root.endStructure();
    const QDBusArgument item = child.variant().value<QDBusArgument>();
    item.beginStructure();
    item >> id >> properties;
    // Every begin has its end: an unfinished one leaks its demarshaller.
    item.endStructure();
    return {properties.value(QStringLiteral("label")).toString(), reply.arguments().at(0).toUInt()};
}

}  // namespace

class ExecutableTrayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ExecutableUnderTest::markIntroductionSeen(); }

    void sitsInTheTrayAndFollowsTheFrontApplication() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QProcess quorvane;
        QVERIFY(ExecutableUnderTest::startOnDesktop(quorvane));
        const QString item =
            QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(quorvane.processId());

        QTRY_VERIFY_WITH_TIMEOUT(
            busProperty(QLatin1String(kWatcher), QStringLiteral("/StatusNotifierWatcher"),
                        QLatin1String(kWatcher), QStringLiteral("RegisteredStatusNotifierItems"))
                .toStringList()
                .join(QLatin1Char(' '))
                .contains(item),
            20000);
        QCOMPARE(busProperty(item, QStringLiteral("/StatusNotifierItem"),
                             QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Id"))
                     .toString(),
                 QStringLiteral("org.quorvane.Quorvane"));
        const auto [firstLabel, firstRevision] = menuEntry(item);
        QVERIFY(!firstLabel.isEmpty());

        // A new window in front: the menu names another application.
        QProcess xterm;
        xterm.start(QStringLiteral("xterm"), {QStringLiteral("-T"), QStringLiteral("front")});
        QVERIFY(xterm.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(menuEntry(item).first != firstLabel, 20000);
        const auto [secondLabel, secondRevision] = menuEntry(item);
        QVERIFY(secondRevision != firstRevision);
        qInfo() << "menu entry" << firstLabel << "then" << secondLabel;
        takeScreenshot(screenshotPath(QStringLiteral("item")));

        // A click on the icon (the panel's only item, at its left end) opens the panel window.
        QVERIFY(!visibleWindowNamed(QStringLiteral("Quorvane")));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("15"), QStringLiteral("14"),
                         QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(QStringLiteral("Quorvane")), 20000);
        takeScreenshot(screenshotPath(QStringLiteral("panel")));

        xterm.terminate();
        QVERIFY(xterm.waitForFinished(10000));
        quorvane.terminate();
        QVERIFY(quorvane.waitForFinished(20000));
    }
};

QTEST_MAIN(ExecutableTrayTest)
#include "tst_executabletray.moc"
