// What Quorvane takes from one window of its GNOME Shell extension's list: each field checked
// and bounded, the desktop entry only when it is named by a desktop file ID.
#include "platform/gnome/ShellWindow.h"

#include <QtTest>

class ShellWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void takesAWindow();
    void refusesWhatIsNoWindow_data();
    void refusesWhatIsNoWindow();
    void namesOnlyDesktopFileIds_data();
    void namesOnlyDesktopFileIds();
    void boundsTheTexts();
};

void ShellWindowTest::takesAWindow() {
    const auto window = ShellWindow::fromFields(
        QStringLiteral("org.gnome.Nautilus.desktop"), 3252004971, 4242,
        QStringLiteral("org.gnome.Nautilus"), QStringLiteral("org.gnome.Nautilus"), true, false);
    QVERIFY(window);
    QCOMPARE(window->id, quint64(3252004971));
    QCOMPARE(window->desktopId, QStringLiteral("org.gnome.Nautilus"));
    QCOMPARE(window->pid, std::optional<qint32>(4242));
    QCOMPARE(window->wmClass, QStringLiteral("org.gnome.Nautilus"));
    QCOMPARE(window->wmClassInstance, QStringLiteral("org.gnome.Nautilus"));
    QVERIFY(window->skipTaskbar);
    QVERIFY(!window->normalOrDialog);

    // The Shell's "no process known" is no pid, not pid 0 or -1.
    for (const qint32 unknown : {0, -1}) {
        const auto pidless =
            ShellWindow::fromFields(QString(), 7, unknown, QString(), QString(), false, true);
        QVERIFY(pidless);
        QCOMPARE(pidless->pid, std::nullopt);
    }
}

void ShellWindowTest::refusesWhatIsNoWindow_data() {
    QTest::addColumn<quint64>("id");
    QTest::addColumn<qint32>("pid");

    QTest::newRow("id 0, which means no window") << quint64(0) << 4242;
    QTest::newRow("pid above the kernel's limit") << quint64(7) << ShellWindow::kMaxPid + 1;
}

void ShellWindowTest::refusesWhatIsNoWindow() {
    QFETCH(quint64, id);
    QFETCH(qint32, pid);
    QVERIFY(!ShellWindow::fromFields(QStringLiteral("foot.desktop"), id, pid,
                                     QStringLiteral("foot"), QStringLiteral("foot"), false, true));
}

void ShellWindowTest::namesOnlyDesktopFileIds_data() {
    QTest::addColumn<QString>("desktopFileId");
    QTest::addColumn<QString>("desktopId");

    QTest::newRow("reverse-DNS ID") << "org.gnome.Nautilus.desktop"
                                    << "org.gnome.Nautilus";
    QTest::newRow("plain name") << "firefox-esr.desktop"
                                << "firefox-esr";
    QTest::newRow("subfolder entry") << "kde4-kate.desktop"
                                     << "kde4-kate";
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("the tracker's stand-in for no entry") << "window:12"
                                                         << "";
    QTest::newRow("no suffix") << "foot"
                               << "";
    QTest::newRow("a path") << "/home/user/.local/share/applications/x.desktop"
                            << "";
    QTest::newRow("a way up") << "../x.desktop"
                              << "";
    QTest::newRow("hidden file") << ".x.desktop"
                                 << "";
    QTest::newRow("only the suffix") << ".desktop"
                                     << "";
    QTest::newRow("a space") << "my app.desktop"
                             << "";
    QTest::newRow("a line break") << "x\n.desktop"
                                  << "";
    QTest::newRow("longer than a file name")
        << QString(300, u'a') + QStringLiteral(".desktop") << "";
}

void ShellWindowTest::namesOnlyDesktopFileIds() {
    QFETCH(QString, desktopFileId);
    QFETCH(QString, desktopId);
    QCOMPARE(ShellWindow::desktopIdOf(desktopFileId), desktopId);
    const auto window =
        ShellWindow::fromFields(desktopFileId, 1, 1, QString(), QString(), false, true);
    QVERIFY(window);
    QCOMPARE(window->desktopId, desktopId);
}

void ShellWindowTest::boundsTheTexts() {
    const QString longText(ShellWindow::kMaxTextLength * 4, u'x');
    const auto window = ShellWindow::fromFields(QString(), 1, 1, longText, longText, false, true);
    QVERIFY(window);
    QCOMPARE(window->wmClass.size(), ShellWindow::kMaxTextLength);
    QCOMPARE(window->wmClassInstance.size(), ShellWindow::kMaxTextLength);
}

QTEST_APPLESS_MAIN(ShellWindowTest)
#include "tst_shellwindow.moc"
