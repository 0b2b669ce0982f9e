#include "shell/tray/TrayIconFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {
QIcon solidIcon(const QColor& colour) {
    QPixmap pixmap(64, 64);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

const QList<QColor> kColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
}  // namespace

class TrayIconFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step shows colour N; the folders of the looks kept afterwards are checked by colour.
    // Two looks are kept here, so the third new one removes the one shown longest ago.
    void keepsTheFilesOfRecentLooks_data() {
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<bool>>("nameChanged");
        QTest::addColumn<QList<int>>("kept");

        QTest::newRow("a new look each time")
            << QList<int>{0, 1, 2} << QList<bool>{true, true, true} << QList<int>{1, 2};
        QTest::newRow("the same look twice")
            << QList<int>{0, 0} << QList<bool>{true, false} << QList<int>{0};
        QTest::newRow("back to a look shown before")
            << QList<int>{0, 1, 0, 2} << QList<bool>{true, true, true, true} << QList<int>{0, 2};
    }
    void keepsTheFilesOfRecentLooks() {
        QFETCH(QList<int>, shown);
        QFETCH(QList<bool>, nameChanged);
        QFETCH(QList<int>, kept);
        QTemporaryDir runtime;
        QString privateFolder;
        {
            TrayIconFiles files(runtime.path(), 2);
            QHash<int, QString> nameOf;
            QHash<int, QString> folderOf;
            for (qsizetype step = 0; step < shown.size(); ++step) {
                const int colour = shown.at(step);
                QCOMPARE(files.publish(solidIcon(kColours.at(colour)), 48), nameChanged.at(step));
                // One look, one name and folder, for as long as its file is kept.
                QCOMPARE(nameOf.value(colour, files.iconName()), files.iconName());
                nameOf.insert(colour, files.iconName());
                folderOf.insert(colour, files.folder());
                const QImage image(QDir(files.folder()).filePath(files.iconName() + u".png"_qs));
                QCOMPARE(image.size(), QSize(48, 48));
                QCOMPARE(image.pixel(24, 24), kColours.at(colour).rgb());
            }
            privateFolder = QFileInfo(files.folder()).path();
            QCOMPARE(QFileInfo(privateFolder).path(), runtime.path());
            QStringList expected;
            for (const int colour : kept) {
                expected << QFileInfo(folderOf.value(colour)).fileName();
            }
            expected.sort();
            QStringList found = QDir(privateFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            found.sort();
            QCOMPARE(found, expected);
        }
        // The files go with the item.
        QVERIFY(!QFileInfo::exists(privateFolder));
    }

    // An icon that draws nothing leaves no name; the look before comes back under its own.
    void anEmptyIconHasNoName() {
        QTemporaryDir runtime;
        TrayIconFiles files(runtime.path());
        QVERIFY(files.publish(solidIcon(Qt::red), 48));
        const QString red = files.iconName();
        QVERIFY(files.publish(QIcon(), 48));
        QCOMPARE(files.iconName(), QString());
        QCOMPARE(files.folder(), QString());
        QVERIFY(files.publish(solidIcon(Qt::red), 48));
        QCOMPARE(files.iconName(), red);
    }
};

QTEST_MAIN(TrayIconFilesTest)
#include "tst_trayiconfiles.moc"
