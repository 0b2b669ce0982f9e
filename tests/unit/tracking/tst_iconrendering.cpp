#include "MonitorFixture.h"
#include "common/Symbols.h"
#include "tracking/IconRendering.h"

#include <QPainter>
#include <QPalette>
#include <QTest>

using Fixture = MonitorFixture;

namespace {
QImage solidImage(QRgb colour, QSize size = {18, 18}, qreal ratio = 1.0) {
    QImage image(size * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(colour);
    return image;
}

QImage rendered(const QIcon& icon, int side, qreal ratio = 1.0) {
    return icon.pixmap(QSize(side, side), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

QList<QSize> logicalSizes(const QIcon& icon) {
    return icon.availableSizes();
}
}  // namespace

class IconRenderingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filters_data();
    void filters();
    void filtersKeepNullAndColourImages();
    void squareFrameIs22AndFollowsThePalette_data();
    void squareFrameIs22AndFollowsThePalette();
    void noFrameIsTheImage();
    void titleBarWithoutFrontmostApp();
    void titleBarIconIsCachedPerKeyFilterAndFrame();
};

void IconRenderingTest::filters_data() {
    QTest::addColumn<QRgb>("input");
    QTest::addColumn<QRgb>("grey");
    QTest::addColumn<QRgb>("blackAndWhite");

    // Luminance weights 0.299, 0.587, 0.114; alpha is left alone.
    QTest::newRow("red") << qRgb(255, 0, 0) << qRgb(76, 76, 76) << qRgb(0, 0, 0);
    QTest::newRow("green") << qRgb(0, 255, 0) << qRgb(150, 150, 150) << qRgb(255, 255, 255);
    QTest::newRow("blue") << qRgb(0, 0, 255) << qRgb(29, 29, 29) << qRgb(0, 0, 0);
    QTest::newRow("tan") << qRgb(200, 150, 100) << qRgb(159, 159, 159) << qRgb(255, 255, 255);
    QTest::newRow("half-transparent white")
        << qRgba(255, 255, 255, 128) << qRgba(255, 255, 255, 128) << qRgba(255, 255, 255, 128);
}

void IconRenderingTest::filters() {
    QFETCH(QRgb, input);
    QFETCH(QRgb, grey);
    QFETCH(QRgb, blackAndWhite);

    const QImage source = solidImage(input, {18, 18}, 2.0);
    for (const auto& [filter, expected] :
         {std::pair{Monitor::IconFilter::GrayScale, grey},
          std::pair{Monitor::IconFilter::BlackAndWhite, blackAndWhite}}) {
        const QImage result =
            applyIconFilter(source, filter).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(result.size(), QSize(36, 36));
        QCOMPARE(result.devicePixelRatio(), 2.0);
        QCOMPARE(result.pixel(0, 0), expected);
        QCOMPARE(result.pixel(35, 35), expected);
    }
    QCOMPARE(source.pixel(0, 0), input);
}

void IconRenderingTest::filtersKeepNullAndColourImages() {
    QVERIFY(applyIconFilter(QImage(), Monitor::IconFilter::GrayScale).isNull());
    QVERIFY(applyIconFilter(QImage(), Monitor::IconFilter::BlackAndWhite).isNull());
    const QImage source = solidImage(qRgb(10, 200, 30));
    QCOMPARE(applyIconFilter(source, Monitor::IconFilter::Color).cacheKey(), source.cacheKey());

    // A photo-like gradient: black and white leaves at most two levels in every channel.
    QImage gradient(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            gradient.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
        }
    }
    const QImage twoTone = applyIconFilter(gradient, Monitor::IconFilter::BlackAndWhite);
    QSet<int> levels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb pixel = twoTone.pixel(x, y);
            QCOMPARE(qRed(pixel), qGreen(pixel));
            QCOMPARE(qGreen(pixel), qBlue(pixel));
            levels.insert(qRed(pixel));
        }
    }
    QCOMPARE(levels, (QSet<int>{0, 255}));
}

void IconRenderingTest::squareFrameIs22AndFollowsThePalette_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void IconRenderingTest::squareFrameIs22AndFollowsThePalette() {
    QFETCH(qreal, ratio);
    const auto framedIn = [ratio](const QPalette& palette) {
        return frameIcon(solidImage(qRgb(0, 200, 0), {18, 18}, ratio), Monitor::IconFrame::Square,
                         palette);
    };
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::red);
    const QIcon framed = framedIn(palette);
    QCOMPARE(logicalSizes(framed), QList<QSize>{QSize(22, 22)});

    const QImage light = rendered(framed, 22, ratio);
    QCOMPARE(light.size(), QSize(22, 22) * ratio);
    const auto at = [ratio](const QImage& image, qreal x, qreal y) {
        return image.pixelColor(qFloor(x * ratio), qFloor(y * ratio));
    };
    QCOMPARE(at(light, 11, 11), QColor(0, 200, 0));  // the image, inset by 2
    QCOMPARE(at(light, 0, 0).alpha(), 0);            // outside the rounded corner
    const QColor redFrame = at(light, 11, 0.8);      // on the frame line
    QVERIFY2(redFrame.alpha() > 100 && redFrame.alpha() < 255,
             qPrintable(redFrame.name(QColor::HexArgb)));
    QVERIFY(redFrame.red() > 200 && redFrame.blue() < 30);

    palette.setColor(QPalette::WindowText, Qt::blue);
    const QColor blueFrame = at(rendered(framedIn(palette), 22, ratio), 11, 0.8);
    QVERIFY(blueFrame.blue() > 200 && blueFrame.red() < 30);
}

void IconRenderingTest::noFrameIsTheImage() {
    const QIcon plain =
        frameIcon(solidImage(qRgb(0, 0, 200)), Monitor::IconFrame::None, QPalette());
    QCOMPARE(logicalSizes(plain), QList<QSize>{QSize(18, 18)});
    QCOMPARE(rendered(plain, 18).pixelColor(0, 0), QColor(0, 0, 200));
}

void IconRenderingTest::titleBarWithoutFrontmostApp() {
    Fixture f;
    Monitor& monitor = f.start();
    Fixture::settle();
    QCOMPARE(monitor.titleBarName(), QStringLiteral("One moment..."));
    QCOMPARE(rendered(monitor.titleBarIcon(true, QPalette()), 16),
             rendered(Symbols::icon(QStringLiteral("app")), 16));
}

void IconRenderingTest::titleBarIconIsCachedPerKeyFilterAndFrame() {
    Fixture f;
    const QPalette palette;
    RunningApplication paint = FakeWorkspace::application(40, QStringLiteral("org.example.Paint"),
                                                          QStringLiteral("Paint"));
    QPixmap red(32, 32);
    red.fill(Qt::red);
    paint.icon = QIcon(red);
    f.workspace.setRunningApplications({paint});
    f.workspace.setFrontmost(40);
    Monitor& monitor = f.start();
    Fixture::settle();
    QCOMPARE(monitor.titleBarName(), QStringLiteral("Paint"));

    // Defaults: colour, square frame, drawn only when asked for a lone icon.
    const QIcon framed = monitor.titleBarIcon(true, palette);
    QCOMPARE(logicalSizes(framed), QList<QSize>{QSize(22, 22)});
    QCOMPARE(monitor.titleBarIcon(true, palette).cacheKey(), framed.cacheKey());
    // Another palette, another frame colour: a fresh icon.
    QPalette dark = palette;
    dark.setColor(QPalette::WindowText, Qt::white);
    QVERIFY(monitor.titleBarIcon(true, dark).cacheKey() != framed.cacheKey());
    const QIcon bare = monitor.titleBarIcon(false, palette);
    QCOMPARE(logicalSizes(bare), QList<QSize>{QSize(18, 18)});
    QCOMPARE(rendered(bare, 18).pixelColor(9, 9), QColor(Qt::red));

    monitor.setIconFilter(Monitor::IconFilter::GrayScale);
    const QIcon grey = monitor.titleBarIcon(false, palette);
    QVERIFY(grey.cacheKey() != bare.cacheKey());
    QCOMPARE(rendered(grey, 18).pixelColor(9, 9), QColor(76, 76, 76));
    QCOMPARE(monitor.titleBarIcon(false, palette).cacheKey(), grey.cacheKey());

    // The cache follows the stable key: a relaunch that changes the record keeps the icon.
    RunningApplication relaunched = paint;
    relaunched.processIdentifier = 41;
    f.clock.advance(600);
    f.workspace.replace(40, relaunched);
    f.workspace.activate(41);
    Fixture::settle();
    QCOMPARE(monitor.frontmostApp()->startDate, f.clock.now());
    QCOMPARE(monitor.titleBarIcon(false, palette).cacheKey(), grey.cacheKey());

    monitor.setIconFrame(Monitor::IconFrame::None);
    QCOMPARE(logicalSizes(monitor.titleBarIcon(true, palette)), QList<QSize>{QSize(18, 18)});
}

QTEST_MAIN(IconRenderingTest)
#include "tst_iconrendering.moc"
