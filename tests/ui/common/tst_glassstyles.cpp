#include "common/GlassStyles.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
QPalette paletteOf(const QColor& button, const QColor& window, const QColor& text) {
    QPalette palette(button);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

QPalette lightPalette() {
    return paletteOf(0xf6f5f4, 0xf6f5f4, 0x1e1e1e);
}
QPalette darkPalette() {
    return paletteOf(0x303030, 0x242424, 0xeeeeee);
}
}  // namespace

class GlassStylesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readableTextColor_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("expected");
        // Contrast ratios worked out by hand from the WCAG relative luminance.
        QTest::newRow("deep red, 5.9:1 with white")
            << QColor(0xc0, 0x1c, 0x28) << QColor(Qt::white);
        QTest::newRow("navy") << QColor(0x1a, 0x2b, 0x6d) << QColor(Qt::white);
        QTest::newRow("yellow, 1.5:1 with white") << QColor(0xff, 0xcc, 0x00) << QColor(Qt::black);
        QTest::newRow("light green") << QColor(0x8f, 0xf0, 0xa4) << QColor(Qt::black);
        QTest::newRow("pure red, 5.3:1 with black") << QColor(Qt::red) << QColor(Qt::black);
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    }

    void readableTextColor() {
        QFETCH(QColor, background);
        QFETCH(QColor, expected);
        QCOMPARE(::readableTextColor(background), expected);
    }

    void prominentButtonUsesTheTintInLightAndDark_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light, deep red")
            << lightPalette() << QColor(0xc0, 0x1c, 0x28) << QColor(Qt::white);
        QTest::newRow("dark, deep red")
            << darkPalette() << QColor(0xc0, 0x1c, 0x28) << QColor(Qt::white);
        QTest::newRow("light, yellow")
            << lightPalette() << QColor(0xff, 0xcc, 0x00) << QColor(Qt::black);
        QTest::newRow("dark, yellow")
            << darkPalette() << QColor(0xff, 0xcc, 0x00) << QColor(Qt::black);
    }

    void prominentButtonUsesTheTintInLightAndDark() {
        QFETCH(QPalette, palette);
        QFETCH(QColor, tint);
        QFETCH(QColor, text);
        QWidget window;
        window.setPalette(palette);
        QPushButton button(QStringLiteral("Update available"), &window);
        button.setFlat(true);
        glassProminentButtonStyle(&button, tint);

        QVERIFY(!button.isFlat());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(button.palette().color(group, QPalette::Button), tint);
            QCOMPARE(button.palette().color(group, QPalette::ButtonText), text);
        }
        QCOMPARE(button.palette().color(QPalette::Window), palette.color(QPalette::Window));

        // A switch between light and dark keeps the tint and its text, and the rest of the
        // button's palette follows the switch.
        const QPalette other =
            palette.color(QPalette::Window) == lightPalette().color(QPalette::Window)
                ? darkPalette()
                : lightPalette();
        window.setPalette(other);
        QCOMPARE(button.palette().color(QPalette::Button), tint);
        QCOMPARE(button.palette().color(QPalette::ButtonText), text);
        QCOMPARE(button.palette().color(QPalette::Window), other.color(QPalette::Window));
        QCOMPARE(button.palette().color(QPalette::WindowText), other.color(QPalette::WindowText));

        // And the button is really painted in the tint.
        window.resize(200, 60);
        button.setGeometry(10, 10, 180, 40);
        const QImage shot = button.grab().toImage();
        const QColor middle = shot.pixelColor(shot.width() / 2, 4 * shot.height() / 5);
        QVERIFY2(qAbs(middle.hue() - tint.hue()) <= 10 || middle.hue() == -1,
                 qPrintable(middle.name()));
        QVERIFY2(qAbs(middle.red() - tint.red()) <= 40, qPrintable(middle.name()));
    }

    void plainButtonStyleIsTheBorderedPlatformButton() {
        QPushButton push;
        push.setFlat(true);
        glassButtonStyle(&push);
        QVERIFY(!push.isFlat());

        QToolButton tool;
        tool.setAutoRaise(true);
        glassButtonStyle(&tool);
        QVERIFY(!tool.autoRaise());
    }

    void backgroundIsOpaqueWithoutCompositor_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << lightPalette();
        QTest::newRow("dark") << darkPalette();
    }

    void backgroundIsOpaqueWithoutCompositor() {
        QFETCH(QPalette, palette);
        QImage image(100, 60, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        glassBackground(&painter, QRectF(0, 0, 100, 60), 16, palette, false);
        painter.end();

        QCOMPARE(image.pixelColor(50, 30), palette.color(QPalette::Window));
        QCOMPARE(image.pixelColor(2, 30), palette.color(QPalette::Window));
        // Rounded: the corners stay clear.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(99, 59).alpha(), 0);
    }
};

QTEST_MAIN(GlassStylesTest)
#include "tst_glassstyles.moc"
