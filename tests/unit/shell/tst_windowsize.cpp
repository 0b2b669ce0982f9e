#include "common/WindowSize.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class WindowSizeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizes_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QSize>("expected");

        QTest::newRow("Small") << u"Small"_qs << QSize(370, 515);
        QTest::newRow("Medium") << u"Medium"_qs << QSize(400, 720);
        QTest::newRow("Big") << u"Big"_qs << QSize(430, 1020);
        QTest::newRow("unknown value reads as Medium") << u"Huge"_qs << QSize(400, 720);
        QTest::newRow("raw values are case-sensitive") << u"big"_qs << QSize(400, 720);
    }
    void sizes() {
        QFETCH(QString, stored);
        QFETCH(QSize, expected);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"quorvane.conf"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n_windowSize=" + stored.toUtf8() + "\n");
        file.close();

        const Preferences preferences(path);
        QCOMPARE(contentSize(preferences.value(PreferenceKeys::windowSize)), expected);
    }

    void absentValueReadsAsMedium() {
        QTemporaryDir folder;
        const Preferences preferences(folder.filePath(u"quorvane.conf"_qs));
        QCOMPARE(preferences.value(PreferenceKeys::windowSize), WindowSize::Medium);
    }

    void storesTheRawValue() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"quorvane.conf"_qs);
        {
            Preferences preferences(path);
            preferences.setValue(PreferenceKeys::windowSize, WindowSize::Big);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("_windowSize=Big"));
        QCOMPARE(allRawValues<WindowSize>(), QStringList({u"Small"_qs, u"Medium"_qs, u"Big"_qs}));
    }
};

QTEST_GUILESS_MAIN(WindowSizeTest)
#include "tst_windowsize.moc"
