#include "shell/BarView.h"

#include <QTest>

namespace {
// Ten pixels per UTF-16 code unit: independent of how the code under test splits characters,
// and never narrower for a longer text.
qreal tenPerCodeUnit(const QString& text) {
    return 10.0 * text.size();
}
}  // namespace

class TitleTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void middleTruncated_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("limit");
        QTest::addColumn<QString>("expected");

        QTest::newRow("fits whole") << u"Safari"_qs << 100.0 << u"Safari"_qs;
        QTest::newRow("equal to the limit") << u"Safari"_qs << 60.0 << u"Safari"_qs;
        QTest::newRow("empty") << QString() << 0.0 << QString();
        QTest::newRow("one character that does not fit") << u"W"_qs << 5.0 << u"\u2026"_qs;
        QTest::newRow("not even the ellipsis fits") << u"Terminal"_qs << 5.0 << u"\u2026"_qs;
        QTest::newRow("odd keep: the extra character in front")
            << u"Terminal"_qs << 60.0 << u"Ter\u2026al"_qs;
        QTest::newRow("even keep") << u"Terminal"_qs << 50.0 << u"Te\u2026al"_qs;
        QTest::newRow("combining accents stay on their letter")
            << u"e\u0301e\u0301e\u0301e\u0301"_qs << 50.0 << u"e\u0301\u2026e\u0301"_qs;
        QTest::newRow("emoji with skin tone modifiers")
            << u"\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD"_qs << 95.0
            << u"\U0001F44D\U0001F3FD\u2026\U0001F44D\U0001F3FD"_qs;
        QTest::newRow("joined family emoji is one character")
            << u"A\U0001F468\u200D\U0001F469\u200D\U0001F467B"_qs << 60.0 << u"A\u2026B"_qs;
    }
    void middleTruncated() {
        QFETCH(QString, text);
        QFETCH(qreal, limit);
        QFETCH(QString, expected);
        QCOMPARE(::middleTruncated(text, limit, tenPerCodeUnit), expected);
    }

    void measuresAboutLog2Candidates() {
        int measurements = 0;
        const TextWidth counting = [&measurements](const QString& text) {
            ++measurements;
            return tenPerCodeUnit(text);
        };
        ::middleTruncated(QString(1024, u'x'), 200.0, counting);
        // The whole text once, then a binary search over 1023 kept counts.
        QVERIFY2(measurements <= 1 + 11, qPrintable(QString::number(measurements)));
    }

    void titleLimit_data() {
        QTest::addColumn<qreal>("alphabetWidth");
        QTest::addColumn<double>("averageCharacters");
        QTest::addColumn<qreal>("expected");

        QTest::newRow("6.5 x 15 = 97.5 rounds up") << 338.0 << 15.0 << 98.0;
        QTest::newRow("6.5 x 6") << 338.0 << 6.0 << 39.0;
        QTest::newRow("7 x 32") << 364.0 << 32.0 << 224.0;
        QTest::newRow("5.25 x 2 = 10.5 rounds up") << 273.0 << 2.0 << 11.0;
        QTest::newRow("5.25 x 1 = 5.25 rounds down") << 273.0 << 1.0 << 5.0;
        QTest::newRow("negative half rounds away from zero") << 338.0 << -15.0 << -98.0;
    }
    void titleLimit() {
        QFETCH(qreal, alphabetWidth);
        QFETCH(double, averageCharacters);
        QFETCH(qreal, expected);
        const TextWidth alphabetOnly = [alphabetWidth](const QString& text) {
            if (text != u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"_qs) {
                qFatal("measured something other than the alphabet");
            }
            return alphabetWidth;
        };
        QCOMPARE(::titleLimit(averageCharacters, alphabetOnly), expected);
    }

    // The guide is the narrowest run of the alphabet that any label cut to the limit fits in.
    void labelGuide_data() {
        QTest::addColumn<qreal>("limit");
        QTest::addColumn<QString>("expected");
        const QString alphabet = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"_qs;
        QTest::newRow("exactly six characters") << 60.0 << u"abcdef"_qs;
        QTest::newRow("a part of one more rounds up") << 55.0 << u"abcdef"_qs;
        QTest::newRow("no room") << 0.0 << QString();
        QTest::newRow("past the alphabet it starts again") << 600.0 << alphabet + u"abcdefgh"_qs;
    }
    void labelGuide() {
        QFETCH(qreal, limit);
        QFETCH(QString, expected);
        QCOMPARE(::labelGuide(limit, tenPerCodeUnit), expected);
    }

    // A font that measures nothing (no glyphs at all) ends the guide instead of the program.
    void labelGuideOfAFontWithoutWidth() {
        const QString guide = ::labelGuide(100.0, [](const QString&) { return 0.0; });
        QCOMPARE(guide.size(), 1000);
        QVERIFY(guide.startsWith(u"abc"_qs));
    }
};

QTEST_GUILESS_MAIN(TitleTextTest)
#include "tst_titletext.moc"
