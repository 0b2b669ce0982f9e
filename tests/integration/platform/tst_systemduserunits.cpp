#include "platform/linux/SystemdUserUnits.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

// A systemd user manager as far as Quorvane talks to one, exported by the test on its private
// bus (this machine runs none).
class FakeManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")

public:
    int subscriptions = 0;

public Q_SLOTS:
    void Subscribe() { ++subscriptions; }
};

class SystemdUserUnitsTest : public QObject {
    Q_OBJECT

private:
    QDBusConnection m_managerBus{QString()};
    FakeManager m_manager;

    void emitUnit(const char* signal, const QString& unit) {
        QDBusMessage message = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/systemd1"),
            QStringLiteral("org.freedesktop.systemd1.Manager"), QString::fromLatin1(signal));
        message << unit
                << QVariant::fromValue(
                       QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/unit/x")));
        QVERIFY(m_managerBus.send(message));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside a private bus");
        m_managerBus = QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("manager"));
        QVERIFY(m_managerBus.isConnected());
        QVERIFY(m_managerBus.registerObject(QStringLiteral("/org/freedesktop/systemd1"), &m_manager,
                                            QDBusConnection::ExportAllSlots));
    }

    void followsAManagerThatAppears() {
        SystemdUserUnits units;
        QSignalSpy active(&units, &SystemdUserUnits::activeChanged);
        QSignalSpy changed(&units, &SystemdUserUnits::changed);
        QVERIFY(!units.isActive());

        QVERIFY(m_managerBus.registerService(QStringLiteral("org.freedesktop.systemd1")));
        QVERIFY(active.wait(5000));
        QVERIFY(units.isActive());
        QCOMPARE(m_manager.subscriptions, 1);

        emitUnit("UnitNew", QStringLiteral("session-5.scope"));
        emitUnit("UnitNew", QStringLiteral("app-gnome-org.gnome.Maps-812.scope"));
        emitUnit("UnitNew", QStringLiteral("dbus-:1.2-org.a11y.atspi.Registry@0.service"));
        emitUnit("UnitRemoved", QStringLiteral(R"(app-xfce-firefox\x2desr@3.service)"));
        emitUnit("UnitRemoved", QStringLiteral("user@1000.service"));
        QTRY_COMPARE(changed.size(), 2);

        QVERIFY(m_managerBus.unregisterService(QStringLiteral("org.freedesktop.systemd1")));
        QTRY_VERIFY(!units.isActive());
        emitUnit("UnitNew", QStringLiteral("app-gnome-org.gnome.Maps-813.scope"));
        QVERIFY(!changed.wait(200));  // from a name no manager owns: not the manager's
    }

    void subscribesToARunningManager() {
        QVERIFY(m_managerBus.registerService(QStringLiteral("org.freedesktop.systemd1")));
        const int before = m_manager.subscriptions;
        SystemdUserUnits units;
        QTRY_VERIFY(units.isActive());
        QCOMPARE(m_manager.subscriptions, before + 1);
        QVERIFY(m_managerBus.unregisterService(QStringLiteral("org.freedesktop.systemd1")));
    }

    void withoutABusItIsInert() {
        SystemdUserUnits units(
            QDBusConnection::connectToBus(QStringLiteral("disabled:"), QStringLiteral("none")));
        QSignalSpy changed(&units, &SystemdUserUnits::changed);
        QVERIFY(!units.isActive());
        QVERIFY(!changed.wait(100));
    }
};

QTEST_GUILESS_MAIN(SystemdUserUnitsTest)
#include "tst_systemduserunits.moc"
