#include "platform/linux/LinuxApplications.h"

#include "ApplicationFolders.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTest>

// A tray-only application has no window to reveal it and nothing looks at /proc on a timer: its
// tray item's registration, as the session's StatusNotifierWatcher announces it on a private
// bus (a stand-in watcher of the test's), is what makes it found.
class TrayItemRegistrationsTest : public QObject {
    Q_OBJECT

    QProcess m_trayApp;

private Q_SLOTS:
    void cleanup() {
        m_trayApp.kill();
        m_trayApp.waitForFinished(5000);
    }

    void aTrayOnlyApplicationIsFoundWhenItsItemIsRegistered() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside a private bus");
        const auto folders =
            ApplicationFolders::prepare(qEnvironmentVariable("XDG_DATA_HOME") + "/../bin");
        QVERIFY(folders);
        const QString program = folders->bin + QStringLiteral("/qv-tray-only");
        QFile::remove(program);
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QVERIFY(ApplicationFolders::writeEntry(
            QStringLiteral("qv-tray-only"),
            QStringLiteral("Name=Tray Only\nExec=%1\n").arg(program)));

        LinuxApplications applications;
        applications.rescan();
        m_trayApp.start(program, {QStringLiteral("600")});
        QVERIFY(m_trayApp.waitForStarted(5000));
        const auto pid = qint32(m_trayApp.processId());
        const auto listed = [&applications, pid] {
            return applications.application(pid).has_value();
        };

        // The watcher's announcement, from another connection of the bus, as the watcher sends it.
        QDBusConnection watcher = QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("watcher"));
        QVERIFY(watcher.isConnected());
        QDBusMessage registered =
            QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.kde.StatusNotifierWatcher"),
                                       QStringLiteral("StatusNotifierItemRegistered"));
        registered << QStringLiteral(":1.42/StatusNotifierItem");
        QVERIFY(watcher.send(registered));
        // Listed once the wait a new windowless process gets for its window is over.
        QTRY_VERIFY_WITH_TIMEOUT(listed(), 5000);
        QCOMPARE(applications.application(pid)->bundleIdentifier,
                 std::optional(QStringLiteral("qv-tray-only")));
    }
};

QTEST_MAIN(TrayItemRegistrationsTest)
#include "tst_trayitemregistrations.moc"
