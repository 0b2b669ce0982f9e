#include "common/Symbols.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

namespace {
// Pixels the symbol covers (any alpha), and the colour of the most opaque one.
struct Coverage {
    int covered = 0;
    QColor strongest;
};

Coverage coverageOf(const QImage& image) {
    Coverage result;
    int bestAlpha = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor pixel = argb.pixelColor(x, y);
            if (pixel.alpha() > 0) {
                ++result.covered;
            }
            if (pixel.alpha() > bestAlpha) {
                bestAlpha = pixel.alpha();
                result.strongest = pixel;
            }
        }
    }
    return result;
}

QPalette paletteWithText(const QColor& window, const QColor& text) {
    QPalette palette(window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return palette;
}
}  // namespace

class SymbolsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // No icon theme at all: every symbol must come from our own artwork.
        QIcon::setThemeSearchPaths({});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("quorvane-test-no-theme"));
    }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void coversEveryNameTheInterfaceUses() {
        const QStringList used{
            "app",
            "app.badge.checkmark",
            "arrow.down.circle.fill",
            "arrow.triangle.2.circlepath",
            "checklist",
            "checkmark",
            "circle.dotted",
            "clock.arrow.circlepath",
            "computer",
            "computermouse",
            "cup.and.saucer",
            "eye.slash",
            "folder",
            "gear",
            "info.circle",
            "line.3.horizontal",
            "line.3.horizontal.decrease",
            "line.3.horizontal.decrease.circle",
            "macwindow.on.rectangle",
            "menubar.rectangle",
            "paintpalette",
            "power",
            "questionmark.circle",
            "questionmark.square.dashed",
            "rectangle.expand.vertical",
            "rectangle.portrait.arrowtriangle.2.inward",
            "rectangle.portrait.arrowtriangle.2.outward",
            "slider.horizontal.3",
            "square.and.arrow.up",
        };
        const QStringList names = Symbols::names();
        for (const QString& name : used) {
            QVERIFY2(names.contains(name), qPrintable(name));
        }
    }

    void everySymbolRendersFromOurArtwork_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("scale");
        for (const QString& name : Symbols::names()) {
            for (const qreal scale : {1.0, 2.0}) {
                QTest::addRow("%s@%gx", qPrintable(name), scale) << name << scale;
            }
        }
    }

    void everySymbolRendersFromOurArtwork() {
        QFETCH(QString, name);
        QFETCH(qreal, scale);
        QVERIFY(!Symbols::icon(name).isNull());

        const QImage image = Symbols::image(name, QSize(24, 24), scale);
        QCOMPARE(image.size(), QSize(24, 24) * scale);
        QCOMPARE(image.devicePixelRatio(), scale);
        // Line art covers a fair share of the square but never all of it.
        const int pixels = image.width() * image.height();
        const int covered = coverageOf(image).covered;
        QVERIFY2(covered > pixels / 20, qPrintable(QString::number(covered)));
        QVERIFY2(covered < pixels * 9 / 10, qPrintable(QString::number(covered)));
    }

    void symbolsTakeThePaletteTextColour_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("light") << paletteWithText(QColor(0xf6, 0xf5, 0xf4),
                                                  QColor(0x20, 0x20, 0x20))
                               << QColor(0x20, 0x20, 0x20);
        QTest::newRow("dark") << paletteWithText(QColor(0x24, 0x24, 0x24), QColor(0xee, 0xee, 0xee))
                              << QColor(0xee, 0xee, 0xee);
    }

    void symbolsTakeThePaletteTextColour() {
        QFETCH(QPalette, palette);
        QFETCH(QColor, expected);
        QGuiApplication::setPalette(palette);

        const QColor strongest = coverageOf(Symbols::image("gear", QSize(32, 32))).strongest;
        QCOMPARE(strongest.alpha(), 255);
        QCOMPARE(strongest.rgb(), expected.rgb());

        const QPixmap disabled = Symbols::icon("gear").pixmap(QSize(32, 32), QIcon::Disabled);
        QCOMPARE(coverageOf(disabled.toImage()).strongest.rgb(), QColor(0x80, 0x80, 0x80).rgb());
    }

    void givenColourOverridesThePalette() {
        QGuiApplication::setPalette(paletteWithText(Qt::white, Qt::black));
        const QImage image = Symbols::image("checkmark", QSize(30, 30), 2.0, Qt::white);
        QCOMPARE(coverageOf(image).strongest.rgb(), QColor(Qt::white).rgb());
    }

    void unknownNameHasNoImage() {
        QVERIFY(Symbols::icon("no.such.symbol").isNull());
        QCOMPARE(coverageOf(Symbols::image("no.such.symbol", QSize(16, 16))).covered, 0);
    }
};

QTEST_MAIN(SymbolsTest)
#include "tst_symbols.moc"
