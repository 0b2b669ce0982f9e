#include "FakeWorkspace.h"
#include "tracking/TrackedApp.h"

#include <QTemporaryDir>
#include <QTest>

// Records made in a process without a GUI application (the command-line client, core-only
// tests) still carry an icon of the right size.
class TrackedAppCoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordWithoutGuiApplication() {
        const QDateTime now(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
        QTemporaryDir folder;
        const QString iconFile = folder.filePath(QStringLiteral("editor.png"));
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(iconFile));

        for (const std::optional<QIcon>& icon :
             {std::optional<QIcon>(), std::optional(QIcon(iconFile))}) {
            RunningApplication application = FakeWorkspace::application(0, std::nullopt);
            application.icon = icon;
            const TrackedApp record(application, now, 2.0);
            QCOMPARE(record.name, QStringLiteral("kernel_task"));
            QVERIFY(record.icon.has_value());
            QCOMPARE(record.icon->deviceIndependentSize(), QSizeF(18, 18));
        }
    }
};

QTEST_GUILESS_MAIN(TrackedAppCoreTest)
#include "tst_trackedapp_core.moc"
