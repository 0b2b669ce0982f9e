#include "platform/linux/SystemdServiceHandover.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QTest>

// Launch at login handed to the user unit, against a user manager the test exports on its
// private bus (this machine runs none): what it is asked to start, and what happens when it
// has no such unit or is not there at all.
class FakeManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")

public:
    bool unitInstalled = true;
    QStringList started;

public Q_SLOTS:
    QDBusObjectPath StartUnit(const QString& name, const QString& mode) {
        if (!unitInstalled) {
            sendErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"),
                           QStringLiteral("Unit %1 not found.").arg(name));
            return {};
        }
        started.append(name + u' ' + mode);
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/7"));
    }
};

class SystemdServiceHandoverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyAnAutostartEntrysUnitIsHandedOver_data() {
        QTest::addColumn<QString>("cgroup");
        QTest::addColumn<bool>("fromAutostart");
        const QString apps = u"/user.slice/user-1000.slice/user@1000.service/app.slice/"_qs;
        QTest::newRow("the generator's unit")
            << apps + u"app-org.quorvane.Quorvane@autostart.service"_qs << true;
        QTest::newRow("the user unit itself") << apps + u"quorvane.service"_qs << false;
        QTest::newRow("started from the menu")
            << apps + u"app-gnome-org.quorvane.Quorvane-4242.scope"_qs << false;
        QTest::newRow("a session without the generator")
            << u"/user.slice/user-1000.slice/session-2.scope"_qs << false;
        QTest::newRow("unknown") << QString() << false;
    }
    void onlyAnAutostartEntrysUnitIsHandedOver() {
        QFETCH(QString, cgroup);
        QFETCH(bool, fromAutostart);
        QCOMPARE(SystemdServiceHandover::startedFromAutostart(cgroup), fromAutostart);
    }

    void theUserManagerStartsTheUnit() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside a private bus");
        QVERIFY(!SystemdServiceHandover::startUnit(QDBusConnection::sessionBus()));

        QDBusConnection managerBus = QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("manager"));
        FakeManager manager;
        QVERIFY(managerBus.registerObject(QStringLiteral("/org/freedesktop/systemd1"), &manager,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(managerBus.registerService(QStringLiteral("org.freedesktop.systemd1")));
        QVERIFY(SystemdServiceHandover::startUnit(QDBusConnection::sessionBus()));
        QCOMPARE(manager.started, QStringList{u"quorvane.service replace"_qs});

        manager.unitInstalled = false;
        QVERIFY(!SystemdServiceHandover::startUnit(QDBusConnection::sessionBus()));
        QCOMPARE(manager.started.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SystemdServiceHandoverTest)
#include "tst_systemdservicehandover.moc"
