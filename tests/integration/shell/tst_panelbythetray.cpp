// `quorvane show` on a desktop of two monitors side by side with tint2 as the tray's panel along
// each edge in turn, and along the top of the second monitor: the history panel opens against
// the tray's panel, 4 px from its edge, on its monitor.
#include "BusCall.h"
#include "ExecutableUnderTest.h"
#include "X11Probe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QRect kFirstMonitor(0, 0, 1280, 800);
const QRect kSecondMonitor(1280, 0, 1280, 800);

bool run(const QString& program, const QStringList& arguments,
         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
}  // namespace

class PanelByTheTrayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ExecutableUnderTest::markIntroductionSeen();
        QVERIFY(m_folder.isValid());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // One X screen as two monitors, as RandR reports side-by-side outputs.
        QVERIFY(run(QStringLiteral("xrandr"),
                    {QStringLiteral("--setmonitor"), QStringLiteral("second"),
                     QStringLiteral("1280/338x800/211+1280+0"), QStringLiteral("none")}));
        QVERIFY(run(QStringLiteral("xrandr"),
                    {QStringLiteral("--setmonitor"), QStringLiteral("first"),
                     QStringLiteral("1280/338x800/211+0+0"), QStringLiteral("screen")}));
    }

    void showOpensThePanelAgainstTheTraysPanel_data() {
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("tint2Monitor");
        QTest::addColumn<QRect>("monitor");
        QTest::newRow("top") << "top center horizontal" << 1 << kFirstMonitor;
        QTest::newRow("bottom") << "bottom center horizontal" << 1 << kFirstMonitor;
        QTest::newRow("left") << "center left vertical" << 1 << kFirstMonitor;
        QTest::newRow("right") << "center right vertical" << 1 << kFirstMonitor;
        QTest::newRow("top of the second monitor")
            << "top center horizontal" << 2 << kSecondMonitor;
    }
    void showOpensThePanelAgainstTheTraysPanel() {
        QFETCH(QString, position);
        QFETCH(int, tint2Monitor);
        QFETCH(QRect, monitor);

        const QString config = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(config + QStringLiteral("/tint2")));
        QFile rc(config + QStringLiteral("/tint2/tint2rc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write(QStringLiteral("panel_items = S\n"
                                "panel_size = 100% 32\n"
                                "panel_padding = 4 0 4\n"
                                "panel_monitor = %1\n"
                                "panel_position = %2\n"
                                "panel_layer = top\n"
                                "strut_policy = follow_size\n"
                                "systray_padding = 4 4 4\n"
                                "systray_icon_size = 24\n")
                     .arg(tint2Monitor)
                     .arg(position)
                     .toUtf8());
        rc.close();

        QProcessEnvironment tint2Environment = QProcessEnvironment::systemEnvironment();
        tint2Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        QProcess tint2;
        tint2.setProcessEnvironment(tint2Environment);
        tint2.setStandardOutputFile(QProcess::nullDevice());
        tint2.setStandardErrorFile(QProcess::nullDevice());
        tint2.start(QStringLiteral("tint2"));
        QVERIFY(tint2.waitForStarted());
        X11Probe probe;
        QTRY_VERIFY_WITH_TIMEOUT(probe.selectionOwner("_NET_SYSTEM_TRAY_S0") != 0, 20000);
        std::optional<QRect> trayPanel;
        QTRY_VERIFY_WITH_TIMEOUT((trayPanel = visibleWindowGeometry(
                                      {QStringLiteral("--class"), QStringLiteral("tint2")}))
                                     .has_value(),
                                 20000);
        QVERIFY(monitor.contains(*trayPanel));

        QProcess quorvane;
        QVERIFY(ExecutableUnderTest::startOnDesktop(quorvane));
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("org.quorvane.Quorvane")),
                                 20000);
        QProcess show;
        show.setProcessEnvironment(ExecutableUnderTest::environmentWithoutDisplay());
        show.start(ExecutableUnderTest::path(), {QStringLiteral("show")});
        QVERIFY(show.waitForFinished(20000));
        QCOMPARE(show.exitCode(), 0);

        std::optional<QRect> panel;
        QTRY_VERIFY_WITH_TIMEOUT((panel = visibleWindowGeometry(
                                      {QStringLiteral("--name"), QStringLiteral("^Quorvane$")}))
                                     .has_value(),
                                 20000);
        takeScreenshot(screenshotPath(QString::fromLatin1(QTest::currentDataTag())));
        qInfo() << "tray's panel" << *trayPanel << "history panel" << *panel;
        QVERIFY(monitor.contains(*panel));
        QVERIFY(!panel->intersects(*trayPanel));
        // 4 px between the facing edges.
        const bool horizontal = trayPanel->width() > trayPanel->height();
        const bool alongStart = horizontal ? trayPanel->center().y() < monitor.center().y()
                                           : trayPanel->center().x() < monitor.center().x();
        const int gap = horizontal ? (alongStart ? panel->top() - trayPanel->bottom() - 1
                                                 : trayPanel->top() - panel->bottom() - 1)
                                   : (alongStart ? panel->left() - trayPanel->right() - 1
                                                 : trayPanel->left() - panel->right() - 1);
        QCOMPARE(gap, 4);
        // The panel is no application the user switched to.
        QCOMPARE(historyNames(QDBusConnection::sessionBus()), QStringList());

        quorvane.terminate();
        QVERIFY(quorvane.waitForFinished(20000));
        tint2.terminate();
        QVERIFY(tint2.waitForFinished(20000));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(PanelByTheTrayTest)
#include "tst_panelbythetray.moc"
