// Our StatusNotifierItem against a StatusNotifierWatcher and a notification server written here,
// all on a private session bus (the test runs under dbus-run-session).
#include "BusCall.h"
#include "ManualClock.h"
#include "NotificationServer.h"
#include "shell/PanelWindow.h"
#include "shell/tray/SniStatusItem.h"
#include "shell/tray/StatusNotifierTypes.h"
#include "shell/tray/TrayPresence.h"

#include <QApplication>
#include <QCursor>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {
QString ourItemService() {
    return QStringLiteral("org.kde.StatusNotifierItem-%1-1")
        .arg(QCoreApplication::applicationPid());
}

// A client of its own on the bus: what a tray host sees of us is what this connection reads.
QDBusConnection hostBus() {
    static QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
    return bus;
}

QDBusMessage ask(const QDBusMessage& call) {
    return callAndWait(hostBus(), call);
}

QVariant itemProperty(const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        ourItemService(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply = ask(get);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "Get" << name << reply.errorMessage();
        return QVariant();
    }
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};

QList<Pixmap> readPixmaps(const QDBusArgument& argument) {
    QList<Pixmap> pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
        argument.endStructure();
        pixmaps << pixmap;
    }
    argument.endArray();
    return pixmaps;
}

struct MenuNode {
    int id = -1;
    QVariantMap properties;
    QList<MenuNode> children;
};

MenuNode readMenuNode(const QDBusArgument& argument) {
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children << readMenuNode(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

// (revision, root) of the exported menu.
std::pair<uint, MenuNode> menuLayout() {
    QDBusMessage call = QDBusMessage::createMethodCall(ourItemService(), QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = ask(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        qWarning() << "GetLayout" << reply.errorMessage();
        return {0, MenuNode()};
    }
    return {reply.arguments().at(0).toUInt(),
            readMenuNode(reply.arguments().at(1).value<QDBusArgument>())};
}

QVariant menuProperty(const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        ourItemService(), QStringLiteral("/MenuBar"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("com.canonical.dbusmenu") << name;
    return ask(get).arguments().value(0).value<QDBusVariant>().variant();
}

// A call to our item's service through gdbus; its printed reply.
QString gdbusCall(const QStringList& arguments) {
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
                QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                            QStringLiteral("--dest"), ourItemService()} +
                    arguments);
    if (!gdbus.waitForStarted() ||
        !QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, 10000)) {
        return QString();
    }
    return QString::fromUtf8(gdbus.readAllStandardOutput());
}

QIcon solidIcon(const QColor& colour) {
    QPixmap pixmap(64, 64);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
}  // namespace

// The watcher side of the tray protocol, as hosts implement it.
class TestWatcher : public QObject {
    Q_OBJECT

public:
    QStringList registered;
    QStringList senders;
};

class TestWatcherAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit TestWatcherAdaptor(TestWatcher* watcher)
        : QDBusAbstractAdaptor(watcher), m_watcher(watcher) {}
    QStringList items() const { return m_watcher->registered; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        m_watcher->registered << service;
        m_watcher->senders << message.service();
        Q_EMIT StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);

private:
    TestWatcher* m_watcher;
};

// Receives the item's and the menu's bus signals.
class SignalLog : public QObject {
    Q_OBJECT

public:
    QStringList names;
    QList<QVariantList> arguments;

public Q_SLOTS:
    void record(const QDBusMessage& message) {
        names << message.member();
        arguments << message.arguments();
    }
};

class StatusNotifierItemTest : public QObject {
    Q_OBJECT

private:
    TestWatcher m_watcher;
    QDBusConnection m_watcherBus{QString()};
    QTemporaryDir m_runtimeFolder;

    void startWatcher() {
        m_watcher.registered.clear();
        m_watcher.senders.clear();
        QVERIFY(m_watcherBus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }
    void stopWatcher() {
        QVERIFY(m_watcherBus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        m_watcher.registered.clear();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a private session bus");
        QVERIFY(m_runtimeFolder.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeFolder.path()));
        m_watcherBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
        QVERIFY(m_watcherBus.isConnected());
        new TestWatcherAdaptor(&m_watcher);
        QVERIFY(m_watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                                            QDBusConnection::ExportAdaptors));
        QVERIFY(hostBus().isConnected());
    }

    void init() { startWatcher(); }
    void cleanup() {
        if (m_watcherBus.interface()->isServiceRegistered(
                QStringLiteral("org.kde.StatusNotifierWatcher"))) {
            stopWatcher();
        }
    }

    void registersAndPublishesEveryProperty() {
        TrayPresence tray(QDBusConnection::sessionBus());
        QCOMPARE(tray.kind(), TrayPresence::Kind::StatusNotifier);
        QTRY_COMPARE(m_watcher.registered, QStringList{ourItemService()});
        QCOMPARE(m_watcher.senders, QStringList{QDBusConnection::sessionBus().baseService()});

        SignalLog log;
        const QString service = ourItemService();
        const QString path = QStringLiteral("/StatusNotifierItem");
        const QString interface = QStringLiteral("org.kde.StatusNotifierItem");
        for (const char* name : {"NewIcon", "NewToolTip", "XAyatanaNewLabel"}) {
            QVERIFY(hostBus().connect(service, path, interface, QString::fromLatin1(name), &log,
                                      SLOT(record(QDBusMessage))));
        }

        tray.setIcon(solidIcon(QColor(0x12, 0x34, 0x56)));
        tray.setLabel(QStringLiteral("Text Edi…"), QStringLiteral("abcdefghi"));
        tray.setToolTip(QStringLiteral("Text <b>Editor</b> & Co"));
        QTRY_COMPARE(log.names,
                     (QStringList{QStringLiteral("NewIcon"), QStringLiteral("XAyatanaNewLabel"),
                                  QStringLiteral("NewToolTip")}));
        QCOMPARE(log.arguments.at(1),
                 (QVariantList{QStringLiteral("Text Edi…"), QStringLiteral("abcdefghi")}));

        QCOMPARE(itemProperty(QStringLiteral("Id")).toString(),
                 QStringLiteral("org.quorvane.Quorvane"));
        QCOMPARE(itemProperty(QStringLiteral("Title")).toString(), QStringLiteral("Quorvane"));
        QCOMPARE(itemProperty(QStringLiteral("Category")).toString(),
                 QStringLiteral("ApplicationStatus"));
        QCOMPARE(itemProperty(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
        QCOMPARE(itemProperty(QStringLiteral("ItemIsMenu")), QVariant(false));
        QCOMPARE(itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
                 QStringLiteral("/MenuBar"));
        QCOMPARE(itemProperty(QStringLiteral("XAyatanaLabel")).toString(),
                 QStringLiteral("Text Edi…"));
        QCOMPARE(itemProperty(QStringLiteral("XAyatanaLabelGuide")).toString(),
                 QStringLiteral("abcdefghi"));

        // The tool tip's title is plain text to every host; markup stays out of its body.
        const QDBusArgument toolTip =
            itemProperty(QStringLiteral("ToolTip")).value<QDBusArgument>();
        QCOMPARE(toolTip.currentSignature(), QStringLiteral("(sa(iiay)ss)"));
        QString iconName, title, body;
        toolTip.beginStructure();
        toolTip >> iconName;
        const QList<Pixmap> toolTipPixmaps = readPixmaps(toolTip);
        toolTip >> title >> body;
        toolTip.endStructure();
        QCOMPARE(title, QStringLiteral("Text <b>Editor</b> & Co"));
        QCOMPARE(body, QString());
        QVERIFY(toolTipPixmaps.isEmpty());

        const QDBusArgument iconArgument =
            itemProperty(QStringLiteral("IconPixmap")).value<QDBusArgument>();
        QCOMPARE(iconArgument.currentSignature(), QStringLiteral("a(iiay)"));
        const QList<Pixmap> pixmaps = readPixmaps(iconArgument);
        QList<int> sides;
        for (const Pixmap& pixmap : pixmaps) {
            sides << pixmap.width;
            QCOMPARE(pixmap.height, pixmap.width);
            QCOMPARE(pixmap.bytes.size(), pixmap.width * pixmap.height * 4);
            // Alpha, red, green, blue: network byte order.
            QCOMPARE(pixmap.bytes.left(4), QByteArray("\xff\x12\x34\x56", 4));
            QCOMPARE(pixmap.bytes.right(4), QByteArray("\xff\x12\x34\x56", 4));
        }
        QCOMPARE(sides, (QList<int>{16, 22, 24, 32, 48}));
    }

    // Hosts that draw only icon names (the Ayatana and MATE indicators) find the icon as a file
    // in the item's icon folder. Every look has a name in a folder of its own, announced first,
    // so hosts that cache by name or by folder contents redraw; a look shown again gets its own
    // name back. An unchanged look costs the host nothing.
    void iconFileForHostsThatDrawOnlyNames() {
        QString privateFolder;
        {
            TrayPresence tray(QDBusConnection::sessionBus());
            QTRY_COMPARE(m_watcher.registered.size(), 1);
            SignalLog log;
            for (const char* name : {"NewIconThemePath", "NewIcon"}) {
                QVERIFY(hostBus().connect(ourItemService(), QStringLiteral("/StatusNotifierItem"),
                                          QStringLiteral("org.kde.StatusNotifierItem"),
                                          QString::fromLatin1(name), &log,
                                          SLOT(record(QDBusMessage))));
            }

            struct Look {
                QColor colour;
                bool isNew;
            };
            QString previousName;
            QString previousFolder;
            QHash<QRgb, QString> nameOf;
            QStringList lookFolders;
            QStringList expectedSignals;
            for (const Look& look :
                 {Look{QColor(0x12, 0x34, 0x56), true}, Look{QColor(0x12, 0x34, 0x56), false},
                  Look{QColor(0xab, 0xcd, 0xef), true}, Look{QColor(0x12, 0x34, 0x56), true}}) {
                tray.setIcon(solidIcon(look.colour));
                // The same look again is not sent again; the next new one shows that nothing
                // went out for it meanwhile.
                if (look.isNew) {
                    expectedSignals << QStringLiteral("NewIconThemePath")
                                    << QStringLiteral("NewIcon");
                }
                QTRY_COMPARE(log.names, expectedSignals);
                const QString name = itemProperty(QStringLiteral("IconName")).toString();
                const QString folder = itemProperty(QStringLiteral("IconThemePath")).toString();
                QVERIFY(!name.isEmpty());
                QCOMPARE(name != previousName, look.isNew);
                QCOMPARE(folder != previousFolder, look.isNew);
                if (look.isNew) {
                    QCOMPARE(log.arguments.at(expectedSignals.size() - 2), QVariantList{folder});
                }
                QCOMPARE(nameOf.value(look.colour.rgb(), name), name);
                nameOf.insert(look.colour.rgb(), name);
                // A private folder in the runtime folder holds a folder for each look.
                privateFolder = QFileInfo(folder).path();
                QCOMPARE(QFileInfo(privateFolder).path(), m_runtimeFolder.path());
                QCOMPARE(QFileInfo(privateFolder).permissions() & 0x0077, QFile::Permissions());
                if (!lookFolders.contains(QFileInfo(folder).fileName())) {
                    lookFolders << QFileInfo(folder).fileName();
                    lookFolders.sort();
                }
                QCOMPARE(QDir(privateFolder)
                             .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                         lookFolders);
                QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                         QStringList{name + ".png"});
                const QImage image(QDir(folder).filePath(name + QStringLiteral(".png")));
                QCOMPARE(image.size(), QSize(48, 48));
                QCOMPARE(image.pixel(24, 24), look.colour.rgb());
                previousName = name;
                previousFolder = folder;
            }
            // The pixmaps stay for hosts that read them.
            QCOMPARE(readPixmaps(itemProperty(QStringLiteral("IconPixmap")).value<QDBusArgument>())
                         .size(),
                     5);
        }
        // The files go with the item.
        QVERIFY(!privateFolder.isEmpty());
        QVERIFY(!QFileInfo::exists(privateFolder));
    }

    // A runtime folder that is missing or that others could change gives way to a private
    // folder under the cache folder; nothing is made in it, and the pixmaps remain.
    void anUntrustedRuntimeFolderGivesWayToTheCacheFolder_data() {
        QTest::addColumn<QString>("runtimeFolder");
        QTest::newRow("unset") << QString();
        QTest::newRow("a regular file") << QStringLiteral("file");
        QTest::newRow("relative") << QStringLiteral("relative");
        QTest::newRow("world-writable") << QStringLiteral("shared");
    }
    void anUntrustedRuntimeFolderGivesWayToTheCacheFolder() {
        QFETCH(QString, runtimeFolder);
        const QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", kept); });
        if (runtimeFolder == QLatin1String("file")) {
            runtimeFolder = m_runtimeFolder.filePath(QStringLiteral("a-file"));
            QFile file(runtimeFolder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (runtimeFolder == QLatin1String("shared")) {
            runtimeFolder = m_runtimeFolder.filePath(QStringLiteral("shared"));
            QVERIFY(QDir().mkdir(runtimeFolder));
            QCOMPARE(::chmod(QFile::encodeName(runtimeFolder).constData(), 0777), 0);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
        TrayPresence tray(QDBusConnection::sessionBus());
        QTRY_COMPARE(m_watcher.registered.size(), 1);
        tray.setIcon(solidIcon(Qt::red));
        const QString folder = itemProperty(QStringLiteral("IconThemePath")).toString();
        QVERIFY2(folder.startsWith(qEnvironmentVariable("XDG_CACHE_HOME") +
                                   QStringLiteral("/quorvane/runtime/quorvane-tray-")),
                 qPrintable(folder));
        QVERIFY(!itemProperty(QStringLiteral("IconName")).toString().isEmpty());
        if (QFileInfo(runtimeFolder).isDir()) {
            QVERIFY(QDir(runtimeFolder).isEmpty());
        }
        QCOMPARE(
            readPixmaps(itemProperty(QStringLiteral("IconPixmap")).value<QDBusArgument>()).size(),
            5);
    }

    void activateOpensThePanelNearThePoint_data() {
        QTest::addColumn<QPoint>("hostPoint");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QRect>("expected");
        // The offscreen screen is 800 x 800; the panel is 200 x 150.
        QTest::newRow("under the click")
            << QPoint(100, 20) << QPoint(5, 5) << QRect(100, 25, 200, 150);
        QTest::newRow("above a click at the bottom")
            << QPoint(100, 590) << QPoint(5, 5) << QRect(100, 436, 200, 150);
        QTest::newRow("kept on screen at the right edge")
            << QPoint(790, 20) << QPoint(5, 5) << QRect(600, 25, 200, 150);
        QTest::newRow("0,0 means the cursor")
            << QPoint(0, 0) << QPoint(250, 100) << QRect(250, 105, 200, 150);
    }

    void activateOpensThePanelNearThePoint() {
        QFETCH(QPoint, hostPoint);
        QFETCH(QPoint, cursor);
        QFETCH(QRect, expected);
        TrayPresence tray(QDBusConnection::sessionBus());
        PanelWindow panel;
        ManualClock clock;
        panel.setClock(&clock);
        panel.setPanelSize(QSize(200, 150));
        connect(&tray, &StatusItem::activated, &panel,
                [&](const QPoint& point) { panel.toggle(point, tray.geometry()); });
        QTRY_COMPARE(m_watcher.registered.size(), 1);
        QCursor::setPos(cursor);

        QDBusMessage activate = QDBusMessage::createMethodCall(
            ourItemService(), QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        activate << hostPoint.x() << hostPoint.y();
        QCOMPARE(ask(activate).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(panel.isVisible());
        QCOMPARE(panel.geometry(), expected);

        // A second click on the item closes it.
        QCOMPARE(ask(activate).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(!panel.isVisible());
    }

    void contextMenuShowsOurMenuAtThePoint() {
        TrayPresence tray(QDBusConnection::sessionBus());
        QTRY_COMPARE(m_watcher.registered.size(), 1);
        tray.setMenuEntry(QStringLiteral("Files"), QIcon());
        QDBusMessage contextMenu = QDBusMessage::createMethodCall(
            ourItemService(), QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("ContextMenu"));
        contextMenu << 200 << 30;
        QCOMPARE(ask(contextMenu).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The host does not say where the item is: the menu opens at the click.
        QCOMPARE(menu->pos(), QPoint(200, 30));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Files"));
        menu->close();
    }

    void pixmapsForHighDensityScreens() {
        QPixmap pixmap(64, 64);
        pixmap.fill(QColor(0x12, 0x34, 0x56));
        QList<int> sides;
        for (const StatusNotifierPixmap& scaled :
             StatusNotifierTypes::pixmaps(QIcon(pixmap), 2.0)) {
            sides << scaled.width;
        }
        QCOMPARE(sides, (QList<int>{16, 22, 24, 32, 44, 48, 64, 96}));
        QVERIFY(StatusNotifierTypes::pixmaps(QIcon(), 1.0).isEmpty());
    }

    void menuNamesTheFrontApplication() {
        TrayPresence tray(QDBusConnection::sessionBus());
        QTRY_COMPARE(m_watcher.registered.size(), 1);
        QCOMPARE(itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
                 QStringLiteral("/MenuBar"));

        auto [firstRevision, root] = menuLayout();
        QCOMPARE(root.id, 0);
        // The name, then what a user needs where this menu is the only way in.
        QStringList labels;
        for (const MenuNode& child : std::as_const(root.children)) {
            labels << child.properties.value(QStringLiteral("label")).toString();
        }
        QCOMPARE(labels,
                 (QStringList{"One moment...", "", "Show History", "Settings…", "Quit Quorvane"}));
        QCOMPARE(root.children.at(1).properties.value(QStringLiteral("type")).toString(),
                 QStringLiteral("separator"));
        QCOMPARE(root.children.at(0).properties.value(QStringLiteral("label")).toString(),
                 QStringLiteral("One moment..."));
        QVERIFY(!root.children.at(0).properties.contains(QStringLiteral("icon-data")));

        SignalLog log;
        QVERIFY(hostBus().connect(
            ourItemService(), QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("LayoutUpdated"), &log, SLOT(record(QDBusMessage))));
        tray.setMenuEntry(QStringLiteral("my_editor & co"), solidIcon(Qt::red));
        QTRY_COMPARE(log.names.size(), 1);

        auto [secondRevision, updated] = menuLayout();
        QVERIFY(secondRevision != firstRevision);
        QCOMPARE(log.arguments.at(0), (QVariantList{secondRevision, 0}));
        QCOMPARE(updated.children.size(), 5);
        const QVariantMap entry = updated.children.at(0).properties;
        QCOMPARE(entry.value(QStringLiteral("label")).toString(),
                 QStringLiteral("my__editor & co"));
        const QByteArray redPng = entry.value(QStringLiteral("icon-data")).toByteArray();
        QVERIFY(redPng.startsWith("\x89PNG\r\n"));
        // A new icon of the same picture under the same name is no change.
        tray.setMenuEntry(QStringLiteral("my_editor & co"), solidIcon(Qt::red));
        QCOMPARE(menuLayout().first, secondRevision);

        // Choosing the item only closes the host's menu; the next front application follows.
        QDBusMessage event = QDBusMessage::createMethodCall(
            ourItemService(), QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("Event"));
        event << 1 << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        QCOMPARE(ask(event).type(), QDBusMessage::ReplyMessage);
        // Hosts that group their events hear which ids the menu does not have; asked by GLib's
        // own client, in its text form.
        QCOMPARE(gdbusCall({QStringLiteral("--object-path"), QStringLiteral("/MenuBar"),
                            QStringLiteral("--method"),
                            QStringLiteral("com.canonical.dbusmenu.EventGroup"),
                            QStringLiteral("[(1, 'clicked', <0>, uint32 0), "
                                           "(7, 'clicked', <0>, uint32 0)]")}),
                 QStringLiteral("([7],)\n"));
        QCOMPARE(menuProperty(QStringLiteral("Version")), QVariant(3u));
        QCOMPARE(menuProperty(QStringLiteral("Status")).toString(), QStringLiteral("normal"));
        QCOMPARE(menuProperty(QStringLiteral("TextDirection")).toString(), QStringLiteral("ltr"));
        tray.setMenuEntry(QStringLiteral("Files"), QIcon());
        QTRY_COMPARE(log.names.size(), 2);
        auto [thirdRevision, third] = menuLayout();
        QVERIFY(thirdRevision != secondRevision);
        QCOMPARE(third.children.at(0).properties.value(QStringLiteral("label")).toString(),
                 QStringLiteral("Files"));
        QVERIFY(!third.children.at(0).properties.contains(QStringLiteral("icon-data")));

        // Another picture is another image.
        tray.setMenuEntry(QStringLiteral("Files"), solidIcon(Qt::blue));
        const QByteArray bluePng = menuLayout()
                                       .second.children.at(0)
                                       .properties.value(QStringLiteral("icon-data"))
                                       .toByteArray();
        QVERIFY(bluePng.startsWith("\x89PNG\r\n"));
        QVERIFY(bluePng != redPng);
        // Back to the first picture: its image again, not the last one's.
        tray.setMenuEntry(QStringLiteral("my_editor & co"), solidIcon(Qt::red));
        QCOMPARE(menuLayout().second.children.at(0).properties.value(QStringLiteral("icon-data")),
                 QVariant(redPng));
    }

    // Each command answers a click the host reports through Event or EventGroup, once.
    void menuCommandsAnswerClicks_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("command");
        for (const bool grouped : {false, true}) {
            const char* how = grouped ? "EventGroup" : "Event";
            QTest::addRow("Show History, %s", how)
                << "Show History" << grouped << int(StatusItem::Command::ShowHistory);
            QTest::addRow("Settings, %s", how)
                << "Settings…" << grouped << int(StatusItem::Command::OpenSettings);
            QTest::addRow("Quit, %s", how)
                << "Quit Quorvane" << grouped << int(StatusItem::Command::Quit);
        }
    }
    void menuCommandsAnswerClicks() {
        QFETCH(QString, label);
        QFETCH(bool, grouped);
        QFETCH(int, command);
        TrayPresence tray(QDBusConnection::sessionBus());
        QTRY_COMPARE(m_watcher.registered.size(), 1);
        QSignalSpy chosen(&tray, &StatusItem::commandChosen);
        const MenuNode root = menuLayout().second;
        const auto item =
            std::find_if(root.children.cbegin(), root.children.cend(), [&](const MenuNode& child) {
                return child.properties.value(QStringLiteral("label")).toString() == label;
            });
        QVERIFY(item != root.children.cend());

        // A hover is no click.
        const QString menu = QStringLiteral("com.canonical.dbusmenu");
        QDBusMessage hover = QDBusMessage::createMethodCall(
            ourItemService(), QStringLiteral("/MenuBar"), menu, QStringLiteral("Event"));
        hover << item->id << QStringLiteral("hovered") << QVariant::fromValue(QDBusVariant(0))
              << 0u;
        QCOMPARE(ask(hover).type(), QDBusMessage::ReplyMessage);
        if (grouped) {
            QCOMPARE(gdbusCall({QStringLiteral("--object-path"), QStringLiteral("/MenuBar"),
                                QStringLiteral("--method"),
                                QStringLiteral("com.canonical.dbusmenu.EventGroup"),
                                QStringLiteral("[(%1, 'clicked', <0>, uint32 0)]").arg(item->id)}),
                     QStringLiteral("(@ai [],)\n"));
        } else {
            QDBusMessage click = QDBusMessage::createMethodCall(
                ourItemService(), QStringLiteral("/MenuBar"), menu, QStringLiteral("Event"));
            click << item->id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
                  << 0u;
            QCOMPARE(ask(click).type(), QDBusMessage::ReplyMessage);
        }
        QTRY_COMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).value<StatusItem::Command>(), StatusItem::Command(command));
        // The hover, reported first, asked for nothing.
        QCOMPARE(chosen.size(), 1);
    }

    void registersAgainWhenTheWatcherRestarts() {
        TrayPresence tray(QDBusConnection::sessionBus());
        tray.setWatcherReturnDelay(10s);
        QTRY_COMPARE(m_watcher.registered, QStringList{ourItemService()});

        stopWatcher();
        startWatcher();
        QTRY_COMPARE(m_watcher.registered, QStringList{ourItemService()});
        QCOMPARE(tray.kind(), TrayPresence::Kind::StatusNotifier);
    }

    void aWatcherAppearingLaterGetsOneItemOnly() {
        stopWatcher();
        TrayPresence tray(QDBusConnection::sessionBus());
        tray.setWatcherReturnDelay(1ms);
        QCOMPARE(tray.kind(), TrayPresence::Kind::XEmbed);
        QVERIFY(!tray.drawsLabel());
        QSignalSpy labelAbility(&tray, &StatusItem::drawsLabelChanged);
        tray.setLabel(QStringLiteral("Terminal"), QStringLiteral("abcdefgh"));

        startWatcher();
        QTRY_COMPARE(tray.kind(), TrayPresence::Kind::StatusNotifier);
        QVERIFY(tray.drawsLabel());
        QCOMPARE(labelAbility.size(), 1);
        QTRY_COMPARE(m_watcher.registered, QStringList{ourItemService()});
        QStringList ourItems;
        const QStringList names = hostBus().interface()->registeredServiceNames().value();
        for (const QString& name : names) {
            if (name.startsWith(QLatin1String("org.kde.StatusNotifierItem-"))) {
                ourItems << name;
            }
        }
        QCOMPARE(ourItems, QStringList{ourItemService()});
        // What was set before the switch is what the new item shows.
        QCOMPARE(itemProperty(QStringLiteral("XAyatanaLabel")).toString(),
                 QStringLiteral("Terminal"));
        QCOMPARE(itemProperty(QStringLiteral("XAyatanaLabelGuide")).toString(),
                 QStringLiteral("abcdefgh"));

        // A host that leaves for good hands the item back to XEmbed.
        stopWatcher();
        QTRY_COMPARE(tray.kind(), TrayPresence::Kind::XEmbed);
        QTRY_VERIFY(!hostBus().interface()->isServiceRegistered(ourItemService()).value());
    }

    void noTrayAtAllIsSaidOnce() {
        stopWatcher();
        NotificationServer server;
        QVERIFY(server.start());

        TrayPresence tray(QDBusConnection::sessionBus());
        tray.setNoTrayDelay(10ms);
        tray.setWatcherReturnDelay(1ms);
        QSignalSpy reported(&tray, &TrayPresence::noTrayReported);
        QVERIFY(reported.wait());
        QCOMPARE(server.received.size(), 1);
        QCOMPARE(server.received.at(0).at(0).toString(), QStringLiteral("Quorvane"));
        QCOMPARE(server.received.at(0).at(2).toString(),
                 QStringLiteral("Quorvane has no tray to show in"));
        QCOMPARE(
            server.received.at(0).at(3).toString(),
            QStringLiteral("Quorvane keeps running. Enable a StatusNotifierItem (AppIndicator) "
                           "host or a system tray applet in your panel to see its icon; "
                           "starting Quorvane again opens its panel."));

        // Losing a tray again later says nothing more.
        startWatcher();
        QTRY_COMPARE(tray.kind(), TrayPresence::Kind::StatusNotifier);
        stopWatcher();
        QTRY_COMPARE(tray.kind(), TrayPresence::Kind::XEmbed);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(server.received.size(), 1);
    }
};

QTEST_MAIN(StatusNotifierItemTest)
#include "tst_statusnotifieritem.moc"
