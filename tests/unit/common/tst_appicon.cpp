#include "common/AppIcon.h"

#include <QTest>

class AppIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rendersCrisplyAtEveryScale_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("16@1x") << 16 << 1.0;
        QTest::newRow("16@2x") << 16 << 2.0;
        QTest::newRow("64@1x") << 64 << 1.0;
        QTest::newRow("256@2x") << 256 << 2.0;
    }

    void rendersCrisplyAtEveryScale() {
        QFETCH(int, size);
        QFETCH(qreal, scale);
        const QImage image =
            AppIcon::image(QSize(size, size), scale).convertToFormat(QImage::Format_ARGB32);
        const int pixels = qRound(size * scale);
        QCOMPARE(image.size(), QSize(pixels, pixels));
        QCOMPARE(image.devicePixelRatio(), scale);

        // A rounded tile: corners stay transparent, the middle of each edge and the centre are
        // covered, and the tile's blue shows on its left edge (where no card lies).
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(pixels - 1, pixels - 1).alpha(), 0);
        QCOMPARE(image.pixelColor(pixels / 2, pixels / 2).alpha(), 255);
        const QColor edge = image.pixelColor(pixels / 10, pixels / 2);
        QCOMPARE(edge.alpha(), 255);
        QVERIFY2(edge.blue() > edge.red() + 64, qPrintable(edge.name()));
    }

    void iconOffersTheSameArtwork() {
        const QIcon icon = AppIcon::icon();
        QVERIFY(!icon.isNull());
        const QImage fromIcon =
            icon.pixmap(QSize(48, 48), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(fromIcon.size(), QSize(96, 96));
        QCOMPARE(fromIcon.pixelColor(48, 48).alpha(), 255);
        QCOMPARE(fromIcon.pixelColor(0, 0).alpha(), 0);
    }
};

QTEST_MAIN(AppIconTest)
#include "tst_appicon.moc"
