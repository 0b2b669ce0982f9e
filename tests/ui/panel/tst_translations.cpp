#include "PanelFixture.h"
#include "common/BundleInfo.h"
#include "common/Translations.h"
#include "export/ActivatedTimeFormatter.h"
#include "panel/ContentView.h"
#include "panel/HistoryListView.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTranslator>

// The panel in the user's language, end to end: the compiled translations built into the
// program, loaded for the locale as the program loads them at start, with ICU's durations and
// the export's times in the same locale. A language without a translation gets the English one,
// whose plural forms say "1 process". ICU writes a narrow no-break space between a number and "h"
// in French and before AM/PM in English, a no-break space before "min" in French.
#define NNBSP "\xE2\x80\xAF"
#define NBSP "\xC2\xA0"

namespace {
bool hasLabel(const QWidget& parent, const QString& text) {
    for (const QLabel* label : parent.findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisible()) {
            return true;
        }
    }
    return false;
}

void useLocale(const QString& name) {
    for (const char* variable : {"LANG", "LC_ALL", "LC_TIME", "LC_MESSAGES", "LANGUAGE"}) {
        qunsetenv(variable);
    }
    qputenv("LANG", name.toUtf8() + ".UTF-8");
    QLocale::setDefault(QLocale(name));
    // Each row starts without the previous row's translators (deleting one uninstalls it).
    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}
}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        BundleInfo::setLookup([](const QString& key) -> std::optional<QString> {
            if (key == QLatin1String("CFBundleName")) {
                return QStringLiteral("Quorvane");
            }
            return std::nullopt;
        });
    }
    void cleanupTestCase() { BundleInfo::setLookup({}); }

    void panelSpeaksTheUsersLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("oneProcess");
        QTest::addColumn<QString>("twoProcesses");
        QTest::addColumn<QString>("rowDescription");
        QTest::addColumn<QString>("exportedTime");
        QTest::newRow("German") << "de_DE"
                                << "Aktive Zeit"
                                << "1 Prozess, neuester oben"
                                << "2 Prozesse, neueste oben"
                                << "A, aktiv seit 1 Std., 5 Min."
                                << "08:00:00";
        QTest::newRow("Austrian German, through German") << "de_AT"
                                                         << "Aktive Zeit"
                                                         << "1 Prozess, neuester oben"
                                                         << "2 Prozesse, neueste oben"
                                                         << "A, aktiv seit 1 Std., 5 Min."
                                                         << "08:00:00";
        QTest::newRow("English") << "en_US"
                                 << "Time active"
                                 << "1 process, latest on top"
                                 << "2 processes, latest on top"
                                 << "A, active 1 hr, 5 min"
                                 << QString::fromUtf8("8:00:00" NNBSP "AM");
        // No French translation: English texts, French durations.
        QTest::newRow("French, falling back to English")
            << "fr_FR"
            << "Time active"
            << "1 process, latest on top"
            << "2 processes, latest on top"
            << QString::fromUtf8("A, active 1" NNBSP "h et 5" NBSP "min") << "08:00:00";
    }

    void panelSpeaksTheUsersLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, heading);
        QFETCH(QString, oneProcess);
        QFETCH(QString, twoProcesses);
        QFETCH(QString, rowDescription);
        QFETCH(QString, exportedTime);
        useLocale(locale);
        QVERIFY(Translations::install(*qApp, QLocale(locale)));

        PanelFixture fixture;
        fixture.clock.set(PanelFixture::at(9, 5));
        ContentView view(fixture.start({PanelFixture::app(10, QStringLiteral("a"), 8)}),
                         fixture.preferences, fixture.clock);
        view.show();
        QVERIFY2(hasLabel(view, heading), qPrintable(heading));
        QVERIFY2(hasLabel(view, oneProcess), qPrintable(oneProcess));
        const QModelIndex row = view.listView()->model()->index(0, 0);
        QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), rowDescription);

        fixture.workspace.launch(PanelFixture::app(11, QStringLiteral("b"), 9));
        fixture.settle();
        QVERIFY2(hasLabel(view, twoProcesses), qPrintable(twoProcesses));
        // The export writes the activation times in the session's locale too (TZ is UTC).
        QCOMPARE(ActivatedTimeFormatter().format(PanelFixture::at(8)), exportedTime);
    }
};

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
