// The quorvane executable in an indicator host: xfce4-panel's indicator plugin fed by the Ayatana
// application indicator service, which also watches for items, all on a private session bus. The
// panel draws what the service hands it, so the test reads it there, through the service's own
// interface: an icon name the host can find as a file in the item's icon folder, and the front
// application's name as the label, both following a switch. The menu the panel draws from the
// item opens the history panel.
#include "BusCall.h"
#include "ExecutableUnderTest.h"
#include "X11Probe.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {
// One application as the service lists it (a(sisossssss)).
struct IndicatorApplication {
    QString iconName;
    int position = -1;
    QString address;
    QString menuPath;
    QString iconThemePath;
    QString label;
    QString labelGuide;
    QString accessibleDescription;
    QString hint;
    QString title;
};

QList<IndicatorApplication> indicatorApplications() {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.ayatana.indicator.application"),
                                       QStringLiteral("/org/ayatana/indicator/application/service"),
                                       QStringLiteral("org.ayatana.indicator.application.service"),
                                       QStringLiteral("GetApplications"));
    const QDBusMessage reply = callAndWait(QDBusConnection::sessionBus(), call);
    QList<IndicatorApplication> applications;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qWarning() << "GetApplications:" << reply.errorMessage();
        return applications;
    }
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        IndicatorApplication application;
        QDBusObjectPath menuPath;
        list.beginStructure();
        list >> application.iconName >> application.position >> application.address >> menuPath >>
            application.iconThemePath >> application.label >> application.labelGuide >>
            application.accessibleDescription >> application.hint >> application.title;
        list.endStructure();
        application.menuPath = menuPath.path();
        applications << application;
    }
    list.endArray();
    return applications;
}

// Ours among them: the service lists us under our title.
std::optional<IndicatorApplication> ourApplication() {
    for (const IndicatorApplication& application : indicatorApplications()) {
        if (application.title == QLatin1String("Quorvane")) {
            return application;
        }
    }
    return std::nullopt;
}

// The name of the application in front, as the running instance publishes it.
QString frontName() {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.quorvane.Quorvane"), QStringLiteral("/org/quorvane/Quorvane"),
        QStringLiteral("org.quorvane.Quorvane1"), QStringLiteral("Frontmost"));
    return callAndWait(QDBusConnection::sessionBus(), call).arguments().value(0).toString();
}

// The file an icon name stands for in the item's own icon folder, as GTK's lookup of an
// unthemed icon in an added search path finds it.
QString iconFile(const IndicatorApplication& application) {
    if (application.iconName.isEmpty() || application.iconThemePath.isEmpty()) {
        return {};
    }
    const QString path =
        QDir(application.iconThemePath).filePath(application.iconName + QStringLiteral(".png"));
    return QFileInfo(path).isFile() ? path : QString();
}

// The id of the menu item with this label in the menu at the service's address for us.
int menuItemId(const IndicatorApplication& application, const QString& label) {
    QDBusMessage call = QDBusMessage::createMethodCall(application.address, application.menuPath,
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList{QStringLiteral("label")};
    const QDBusMessage reply = callAndWait(QDBusConnection::sessionBus(), call);
    if (reply.arguments().size() != 2) {
        return -1;
    }
    const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
    int id = -1;
    QVariantMap properties;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    int found = -1;
    while (!root.atEnd() && found == -1) {
        QDBusVariant child;
        root >> child;
        const QDBusArgument item = child.variant().value<QDBusArgument>();
        item.beginStructure();
        item >> id >> properties;
        // Every begin has its end: an unfinished one leaks its demarshaller.
        item.endStructure();
        if (properties.value(QStringLiteral("label")).toString() == label) {
            found = id;
        }
    }
    root.endArray();
    root.endStructure();
    return found;
}

// The test window's icon colour (x11-test-window --icon).
constexpr QRgb kTestWindowIcon = 0xff3366cc;
}  // namespace

class IndicatorTrayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ExecutableUnderTest::markIntroductionSeen(); }

    void iconAndNameReachTheIndicatorAndItsMenuOpensThePanel() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QProcess quorvane;
        QVERIFY(ExecutableUnderTest::startOnDesktop(quorvane));

        // A terminal in front: its name is the label, its icon a file the host can find.
        QProcess xterm;
        xterm.start(QStringLiteral("xterm"), {QStringLiteral("-T"), QStringLiteral("first")});
        QVERIFY(xterm.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(frontName() == QLatin1String("XTerm"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ourApplication() && ourApplication()->label == frontName(), 20000);
        const IndicatorApplication first = *ourApplication();
        const QString firstFile = iconFile(first);
        QVERIFY2(!firstFile.isEmpty(), qPrintable(first.iconThemePath + " " + first.iconName));
        const QImage firstIcon(firstFile);
        QVERIFY(!firstIcon.isNull());
        // The host keeps room for the widest label the chosen width allows.
        QVERIFY(first.labelGuide.size() >= first.label.size());
        takeScreenshot(screenshotPath(QStringLiteral("terminal")));

        // Another application in front: both follow, and the icon is that application's.
        QProcess window;
        window.start(QStringLiteral(QUORVANE_X11_TEST_WINDOW),
                     {QStringLiteral("--class"), QStringLiteral("sketchpad,Sketchpad"),
                      QStringLiteral("--icon"), QStringLiteral("48")});
        QVERIFY(window.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(frontName() != QLatin1String("XTerm") && !frontName().isEmpty(),
                                 20000);
        const QString secondName = frontName();
        QTRY_VERIFY_WITH_TIMEOUT(ourApplication() && ourApplication()->label == secondName &&
                                     ourApplication()->iconName != first.iconName,
                                 20000);
        const IndicatorApplication second = *ourApplication();
        const QString secondFile = iconFile(second);
        QVERIFY(!secondFile.isEmpty());
        const QImage secondIcon(secondFile);
        QCOMPARE(secondIcon.pixel(secondIcon.width() / 2, secondIcon.height() / 2),
                 kTestWindowIcon);
        // The look before keeps its file, unchanged, for a switch back to it.
        QCOMPARE(QImage(firstFile), firstIcon);
        qInfo() << "labels" << first.label << "then" << second.label << "icons" << first.iconName
                << "then" << second.iconName;
        // The panel draws that icon, not a placeholder, beside the name.
        QTRY_VERIFY_WITH_TIMEOUT(
            areaOfColour(takeScreenshot(screenshotPath(QStringLiteral("indicator"))),
                         QRect(0, 0, 400, 28), kTestWindowIcon)
                    .width() >= 12,
            20000);

        // Show History in the menu the panel draws from the item opens the panel window.
        QVERIFY(!visibleWindowNamed(QStringLiteral("Quorvane")));
        const int showHistory = menuItemId(second, QStringLiteral("Show History"));
        QVERIFY(showHistory > 0);
        QDBusMessage event = QDBusMessage::createMethodCall(
            second.address, second.menuPath, QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("Event"));
        event << showHistory << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
              << 0u;
        QCOMPARE(callAndWait(QDBusConnection::sessionBus(), event).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(QStringLiteral("Quorvane")), 20000);
        takeScreenshot(screenshotPath(QStringLiteral("panel")));

        // Only what the user switched to: neither the desktop's panel nor the indicator service.
        QCOMPARE(historyNames(QDBusConnection::sessionBus()),
                 (QStringList{first.label, secondName}));

        window.kill();
        window.waitForFinished(10000);
        xterm.terminate();
        QVERIFY(xterm.waitForFinished(10000));
        quorvane.terminate();
        QVERIFY(quorvane.waitForFinished(20000));
    }
};

QTEST_MAIN(IndicatorTrayTest)
#include "tst_indicatortray.moc"
