#include "updater/UpdaterSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class UpdaterSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsWhenNothingIsStored() {
        QTemporaryDir folder;
        const UpdaterSettings settings(folder.filePath(u"quorvane.conf"_qs));
        QVERIFY(settings.automaticChecks());
        QVERIFY(!settings.automaticDownloads());
        QCOMPARE(settings.checkInterval(), 86400.0);
        QCOMPARE(settings.lastCheck(), std::nullopt);
        QCOMPARE(settings.skippedVersion(), QString());
        QVERIFY(!settings.hasLaunchedBefore());
    }

    void valuesOfTheWrongTypeReadAsDefaults() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"quorvane.conf"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "[Updater]\n"
            "automaticChecks=1\n"
            "automaticDownloads=yes\n"
            "checkInterval=-5\n"
            "lastCheck=yesterday\n"
            "hasLaunchedBefore=TRUE\n");
        file.close();
        const UpdaterSettings settings(path);
        QVERIFY(settings.automaticChecks());
        QVERIFY(!settings.automaticDownloads());
        QCOMPARE(settings.checkInterval(), 86400.0);
        QCOMPARE(settings.lastCheck(), std::nullopt);
        QVERIFY(!settings.hasLaunchedBefore());
    }

    void keptInItsOwnGroupAcrossInstances() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"quorvane.conf"_qs);
        {
            UpdaterSettings settings(path);
            settings.setAutomaticChecks(false);
            settings.setAutomaticDownloads(true);
            settings.setCheckInterval(43200);
            settings.setCheckInterval(std::numeric_limits<double>::infinity());  // refused
            settings.setLastCheck(QDateTime(QDate(2026, 12, 16), QTime(8, 30), Qt::UTC));
            settings.setSkippedVersion(u"0.2.0"_qs);
            settings.markLaunched();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Updater]\n"
                                            "automaticChecks=false\n"
                                            "automaticDownloads=true\n"
                                            "checkInterval=43200\n"
                                            "hasLaunchedBefore=true\n"
                                            "lastCheck=2026-12-16T08:30:00.000Z\n"
                                            "skippedVersion=0.2.0\n"));
        const UpdaterSettings reread(path);
        QVERIFY(!reread.automaticChecks());
        QVERIFY(reread.automaticDownloads());
        QCOMPARE(reread.checkInterval(), 43200.0);
        QCOMPARE(reread.lastCheck(), QDateTime(QDate(2026, 12, 16), QTime(8, 30), Qt::UTC));
        QCOMPARE(reread.skippedVersion(), u"0.2.0"_qs);
        QVERIFY(reread.hasLaunchedBefore());
    }
};

QTEST_GUILESS_MAIN(UpdaterSettingsTest)
#include "tst_settings.moc"
