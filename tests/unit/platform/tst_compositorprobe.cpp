#include "platform/CompositorProbeFactory.h"

#include <QGuiApplication>
#include <QTest>

// The probe chosen for a platform that draws nowhere: nothing there blends a translucent window.
class CompositorProbeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offscreenHasNoCompositor() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(!createCompositorProbe()->compositorActive());
    }
};

QTEST_MAIN(CompositorProbeTest)
#include "tst_compositorprobe.moc"
