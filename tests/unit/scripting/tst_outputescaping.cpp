#include "scripting/OutputEscaping.h"

#include <QTest>

// Names come from other processes: whatever they hold, the line we print stays one line of text,
// and under a markup escape it stays text for the bar that reads it.
class OutputEscapingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapedLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<OutputEscape>("escape");
        QTest::addColumn<QString>("expected");

        const QString hostile = QStringLiteral("%{A1:touch X:}<b>Evil</b>\nApp");
        QTest::newRow("hostile, none")
            << hostile << OutputEscape::None << QStringLiteral("%{A1:touch X:}<b>Evil</b> App");
        QTest::newRow("hostile, pango")
            << hostile << OutputEscape::Pango
            << QStringLiteral("%{A1:touch X:}&lt;b&gt;Evil&lt;/b&gt; App");
        QTest::newRow("hostile, polybar") << hostile << OutputEscape::Polybar
                                          << QStringLiteral("%\u200B{A1:touch X:}<b>Evil</b> App");

        const QString quotes = QStringLiteral("Tom & Jerry's \"Show\"");
        QTest::newRow("quotes, none") << quotes << OutputEscape::None << quotes;
        QTest::newRow("quotes, pango") << quotes << OutputEscape::Pango
                                       << QStringLiteral("Tom &amp; Jerry&#39;s &quot;Show&quot;");
        QTest::newRow("quotes, polybar") << quotes << OutputEscape::Polybar << quotes;

        // A doubled percent sign is no escape to polybar: the tag after it would still run.
        QTest::newRow("percent before tag, polybar")
            << QStringLiteral("50%%{F#f00}red") << OutputEscape::Polybar
            << QStringLiteral("50%%\u200B{F#f00}red");
        QTest::newRow("lone percent and brace stay, polybar")
            << QStringLiteral("100% {sure}") << OutputEscape::Polybar
            << QStringLiteral("100% {sure}");

        // Tab, carriage return, escape, NEL, line and paragraph separators, a right-to-left
        // override and an isolate each become one space; emoji and accents are untouched.
        const QString controls =
            QStringLiteral("a\tb\rc\u001B[31md\u0085e\u2028f\u2029g\u202Eh\u2067i\u00E9\U0001F600");
        const QString spaced = QStringLiteral("a b c [31md e f g h i\u00E9\U0001F600");
        QTest::newRow("controls, none") << controls << OutputEscape::None << spaced;
        QTest::newRow("controls, pango") << controls << OutputEscape::Pango << spaced;
        QTest::newRow("controls, polybar") << controls << OutputEscape::Polybar << spaced;

        QTest::newRow("empty") << QString() << OutputEscape::Pango << QString();
    }

    void escapedLine() {
        QFETCH(QString, name);
        QFETCH(OutputEscape, escape);
        QFETCH(QString, expected);
        QCOMPARE(escapedOutputLine(name, escape), expected);
    }

    void modeNames() {
        QCOMPARE(allRawValues<OutputEscape>(),
                 (QStringList{QStringLiteral("none"), QStringLiteral("pango"),
                              QStringLiteral("polybar")}));
        QVERIFY(!fromRawValue<OutputEscape>(QStringLiteral("Pango")));
    }
};

QTEST_GUILESS_MAIN(OutputEscapingTest)
#include "tst_outputescaping.moc"
