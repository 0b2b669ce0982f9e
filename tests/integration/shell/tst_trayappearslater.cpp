// A desktop without any tray (Xvfb + openbox, a private bus): Quorvane keeps running, says so once
// in a desktop notification, and its icon embeds by itself once a tray (tint2) turns up.
#include "NotificationServer.h"
#include "X11Probe.h"
#include "shell/tray/TrayPresence.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
QWidget* iconWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0) {
            return widget;
        }
    }
    return nullptr;
}
}  // namespace

class TrayAppearsLaterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noTrayIsSaidOnceAndALaterTrayTakesTheIcon() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        X11Probe x11;
        QVERIFY(x11.isConnected());
        QCOMPARE(x11.selectionOwner("_NET_SYSTEM_TRAY_S0"), 0u);
        NotificationServer notifications;
        QVERIFY(notifications.start());

        TrayPresence tray(QDBusConnection::sessionBus());
        tray.setNoTrayDelay(100ms);
        QSignalSpy reported(&tray, &TrayPresence::noTrayReported);
        QPixmap pixmap(48, 48);
        pixmap.fill(Qt::darkCyan);
        tray.setIcon(QIcon(pixmap));
        QCOMPARE(tray.kind(), TrayPresence::Kind::XEmbed);

        QVERIFY(reported.wait(10000));
        QCOMPARE(notifications.received.size(), 1);
        QCOMPARE(notifications.received.at(0).at(2).toString(),
                 QStringLiteral("Quorvane has no tray to show in"));

        // tint2 starts: the icon goes into it without anything else from us.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           qEnvironmentVariable("QUORVANE_TINT2_CONFIG"));
        QProcess tint2;
        tint2.setProcessEnvironment(environment);
        tint2.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tint2.setStandardOutputFile(QProcess::nullDevice());
        tint2.start(QStringLiteral("tint2"));
        QVERIFY(tint2.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(x11.selectionOwner("_NET_SYSTEM_TRAY_S0") != 0, 20000);
        const uint32_t owner = x11.selectionOwner("_NET_SYSTEM_TRAY_S0");
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QWidget* icon = iconWindow();
                if (!icon) {
                    return false;
                }
                const QList<uint32_t> ancestors = x11.ancestors(uint32_t(icon->winId()));
                return std::any_of(ancestors.begin(), ancestors.end() - 1,
                                   [&](uint32_t window) { return x11.sameClient(window, owner); });
            }(),
            20000);
        QTRY_VERIFY(tray.geometry().has_value());
        QCOMPARE(notifications.received.size(), 1);

        tint2.terminate();
        QVERIFY(tint2.waitForFinished(10000));
    }
};

QTEST_MAIN(TrayAppearsLaterTest)
#include "tst_trayappearslater.moc"
