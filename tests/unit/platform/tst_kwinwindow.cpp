// What Quorvane takes from a KWin script's window report: exactly the arguments of one, each
// checked and bounded.
#include "platform/kde/KWinWindow.h"

#include <QtTest>

namespace {
const QString kId = QStringLiteral("{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}");

QVariantList report(const QVariant& id, const QVariant& pid, const QVariant& caption,
                    const QVariant& skipTaskbar = false) {
    return {id,
            QStringLiteral("QvEditor"),
            QStringLiteral("qveditor"),
            caption,
            pid,
            QStringLiteral("qv.test.Editor"),
            skipTaskbar};
}
}  // namespace

class KWinWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void takesAReport();
    void refusesWhatIsNoReport_data();
    void refusesWhatIsNoReport();
    void boundsTheTexts();
};

void KWinWindowTest::takesAReport() {
    const auto window = KWinWindow::fromArguments(report(kId, 4242, QStringLiteral("Draft"), true));
    QVERIFY(window);
    QCOMPARE(window->id, kId);
    QCOMPARE(window->resourceClass, QStringLiteral("QvEditor"));
    QCOMPARE(window->resourceName, QStringLiteral("qveditor"));
    QCOMPARE(window->caption, QStringLiteral("Draft"));
    QCOMPARE(window->pid, std::optional<qint32>(4242));
    QCOMPARE(window->desktopFileName, QStringLiteral("qv.test.Editor"));
    QVERIFY(window->skipTaskbar);

    // KWin's "no process known" is no pid, not pid 0 or -1.
    for (const int unknown : {0, -1}) {
        const auto pidless = KWinWindow::fromArguments(report(kId, unknown, QString()));
        QVERIFY(pidless);
        QCOMPARE(pidless->pid, std::nullopt);
    }
    // The braces are KWin's way of writing it, not a requirement.
    QVERIFY(KWinWindow::fromArguments(report(kId.mid(1, 36), 1, QString())));
}

void KWinWindowTest::refusesWhatIsNoReport_data() {
    QTest::addColumn<QVariantList>("arguments");

    QTest::newRow("nothing") << QVariantList();
    QTest::newRow("one argument short") << report(kId, 1, QString()).mid(0, 6);
    QTest::newRow("one argument too many") << (report(kId, 1, QString()) << QVariant(1));
    QTest::newRow("id not KWin's") << report(QStringLiteral("../../etc"), 1, QString());
    QTest::newRow("empty id") << report(QString(), 1, QString());
    QTest::newRow("id with more after it") << report(QString(kId + u'x'), 1, QString());
    QTest::newRow("id a number") << report(7, 1, QString());
    QTest::newRow("pid a text") << report(kId, QStringLiteral("12"), QString());
    QTest::newRow("pid a double") << report(kId, 12.0, QString());
    QTest::newRow("pid beyond the kernel's") << report(kId, KWinWindow::kMaxPid + 1, QString());
    QTest::newRow("caption not a text") << report(kId, 1, QVariant(3));
    QTest::newRow("skip taskbar not a boolean") << report(kId, 1, QString(), 1);
}

void KWinWindowTest::refusesWhatIsNoReport() {
    QFETCH(QVariantList, arguments);
    QVERIFY(!KWinWindow::fromArguments(arguments));
}

void KWinWindowTest::boundsTheTexts() {
    QVariantList arguments = report(kId, KWinWindow::kMaxPid, QString(5000, u'a'));
    arguments[1] = QString(5000, u'c');
    arguments[5] = QString(5000, u'd');
    const auto window = KWinWindow::fromArguments(arguments);
    QVERIFY(window);
    QCOMPARE(window->pid, std::optional<qint32>(KWinWindow::kMaxPid));
    QCOMPARE(window->caption, QString(KWinWindow::kMaxTextLength, u'a'));
    QCOMPARE(window->resourceClass, QString(KWinWindow::kMaxTextLength, u'c'));
    QCOMPARE(window->desktopFileName, QString(KWinWindow::kMaxTextLength, u'd'));
}

QTEST_GUILESS_MAIN(KWinWindowTest)
#include "tst_kwinwindow.moc"
