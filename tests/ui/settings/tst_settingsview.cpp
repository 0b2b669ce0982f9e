#include "SettingsFixture.h"

#include "common/BundleInfo.h"
#include "common/Translations.h"
#include "common/WebAddresses.h"
#include "settings/AboutView.h"
#include "settings/ElidedLabel.h"
#include "settings/ExcludedSettingsView.h"
#include "settings/SettingsView.h"
#include "shell/SettingsWindow.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

using BundleValues = QHash<QString, QString>;

namespace {
QStringList labelTexts(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

// A bundle with just these values.
void useBundle(const BundleValues& values) {
    BundleInfo::setLookup([values](const QString& key) -> std::optional<QString> {
        const auto found = values.constFind(key);
        return found == values.cend() ? std::nullopt : std::optional(*found);
    });
}
}  // namespace

class SettingsViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        fixture = std::make_unique<SettingsFixture>(
            QList<RunningApplication>{SettingsFixture::app(11, "a"), SettingsFixture::app(12, "b"),
                                      SettingsFixture::app(13, "c")});
    }
    void cleanup() {
        window.reset();
        fixture.reset();
        BundleInfo::setLookup({});
    }

    void fourTabsStartingOnGeneral() {
        SettingsView& view = open();
        QCOMPARE(view.count(), 4);
        const QStringList labels{"General", "Excluded", "Update", "Donation"};
        for (int index = 0; index < view.count(); ++index) {
            QCOMPARE(view.tabText(index), labels.at(index));
            QVERIFY(!view.tabIcon(index).isNull());
        }
        QCOMPARE(view.currentIndex(), 0);
        QCOMPARE(rawValue(SettingsTab::Donation), u"donation"_qs);
        QCOMPARE(fromRawValue<SettingsTab>(u"Excluded"_qs), std::nullopt);

        // The last tab is not remembered: a new window starts on General again.
        view.setCurrentIndex(3);
        window.reset();
        QCOMPARE(open().currentIndex(), 0);
    }

    void fourHundredWideAndAsTallAsTheTabShown() {
        SettingsView& view = open();
        QList<int> heights;
        for (int index = 0; index < view.count(); ++index) {
            view.setCurrentIndex(index);
            SettingsPane* pane = view.pane(allCases<SettingsTab>().at(index));
            // The tab frame's style may lend the panel a pixel or two; never less than the pane.
            QTRY_VERIFY2(pane->height() >= pane->sizeHint().height() &&
                             pane->height() <= pane->sizeHint().height() + 4,
                         qPrintable(u"tab %1: %2 for %3"_qs.arg(index)
                                        .arg(pane->height())
                                        .arg(pane->sizeHint().height())));
            QTRY_COMPARE(window->height(), view.height());
            QVERIFY(view.height() >= view.tabBar()->height() + pane->height());
            QCOMPARE(window->width(), 400);
            QCOMPARE(view.width(), 400);
            // The whole content shows: nothing to scroll.
            QCOMPARE(pane->verticalScrollBar()->maximum(), 0);
            heights.append(window->height());
        }
        // Excluded with nothing in it is shorter than General: the window followed it.
        QVERIFY2(heights.at(1) < heights.at(0), qPrintable(QString::number(heights.at(1))));
        view.setCurrentIndex(0);
        QTRY_COMPARE(window->height(), heights.at(0));
    }

    // Longer labels (German) or a larger font widen the window until every tab's label shows
    // whole, with no scroll arrows; a font too large for any screen stops at the screen's edge.
    void widensForWholeTabLabels_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("German") << u"de_DE"_qs << 1.0;
        QTest::newRow("English, larger font") << u"en_US"_qs << 1.6;
        QTest::newRow("German, font larger than the screen") << u"de_DE"_qs << 5.0;
    }
    void widensForWholeTabLabels() {
        QFETCH(QString, locale);
        QFETCH(qreal, fontScale);
        QVERIFY(Translations::install(*qApp, QLocale(locale)));
        const QFont original = QApplication::font();
        QFont larger = original;
        larger.setPointSizeF(original.pointSizeF() * fontScale);
        QApplication::setFont(larger);
        const auto restore = qScopeGuard([&original] {
            QApplication::setFont(original);
            qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
        });

        SettingsView& view = open();
        if (locale.startsWith(u"de"_qs)) {
            QCOMPARE(view.tabText(1), u"Ausgeschlossen"_qs);
        }
        const int screenWidth = window->screen()->availableGeometry().width();
        QTabBar* tabs = view.tabBar();
        const int wholeTabs = tabs->sizeHint().width();
        QVERIFY(window->width() <= screenWidth);
        QVERIFY(window->width() > SettingsView::kMinimumWidth || window->width() == screenWidth);
        if (wholeTabs < screenWidth) {
            QTRY_VERIFY2(tabs->width() >= wholeTabs,
                         qPrintable(u"%1 for %2"_qs.arg(tabs->width()).arg(wholeTabs)));
            for (const QToolButton* arrow : tabs->findChildren<QToolButton*>()) {
                QVERIFY(!arrow->isVisible());
            }
            for (int index = 0; index < view.count(); ++index) {
                QVERIFY(tabs->rect().contains(tabs->tabRect(index)));
            }
        } else {
            QCOMPARE(window->width(), screenWidth);
        }
    }

    void tallContentScrollsUnderTheCeiling() {
        SettingsPane pane;
        auto* tall = new QWidget;
        tall->setMinimumHeight(3000);
        pane.addContent(tall);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        const double visible = pane.screen()->availableGeometry().height();
        QCOMPARE(pane.ceiling(), std::max(visible - 160, 400.0));
        QTRY_COMPARE(pane.sizeHint().height(), int(pane.ceiling()));
        QVERIFY(pane.verticalScrollBar()->maximum() > 0);
    }

    void exclusionsFollowTheMonitor() {
        SettingsView& view = open();
        view.setCurrentIndex(1);
        ExcludedSettingsView* excluded = view.excludedPane();
        QCOMPARE(shownNames(excluded), QStringList{});

        fixture->exclude(u"org.example.b"_qs);
        fixture->exclude(u"org.example.a"_qs);
        QCOMPARE(shownNames(excluded), (QStringList{"B", "A"}));
        // Made while the window is open: at the end.
        fixture->exclude(u"org.example.c"_qs);
        QCOMPARE(shownNames(excluded), (QStringList{"B", "A", "C"}));

        for (int left = 3; left > 0; --left) {
            reEnableButton(excluded, 0)->click();
            QCOMPARE(fixture->monitor->excludedEntries().size(), left - 1);
        }
        QCOMPARE(shownNames(excluded), QStringList{});
        QVERIFY(labelTexts(excluded).contains(
            u"No processes are excluded. Right-click a process in the panel to remove it from "
            "monitoring."_qs));
        QVERIFY(fixture->monitor->excludedKeys().isEmpty());
    }

    void theUpdateTabHoldsTheContentItIsGiven() {
        auto* content = new QLabel(u"update settings"_qs);
        SettingsView& view = open({content, {}});
        QVERIFY(view.pane(SettingsTab::Update)->isAncestorOf(content));
        window.reset();
        QVERIFY(labelTexts(open().pane(SettingsTab::Update))
                    .contains(u"Update checks come in a later version."_qs));
    }

    void donationButtonsOpenTheirPagesAndTheWindowStays() {
        useBundle({});
        SettingsView& view = open();
        view.setCurrentIndex(3);
        SettingsPane* donation = view.pane(SettingsTab::Donation);
        QVERIFY(labelTexts(donation).contains(
            u"Unknown offers all functionality for free. If you'd like to support its development, "
            "you can buy me a coffee or make a small donation. No pressure, just gratitude!"_qs));

        SettingsFixture::button(donation, "Buy Me a Coffee")->click();
        SettingsFixture::button(donation, "Donate via PayPal")->click();
        QCOMPARE(fixture->workspace.openedURLs(),
                 (QList<QUrl>{*WebAddresses::coffeePage(), *WebAddresses::donationPage()}));
        for (const QUrl& url : fixture->workspace.openedURLs()) {
            QCOMPARE(url.scheme(), u"https"_qs);
        }
        QCOMPARE(QUrl(*WebAddresses::donationPage()).path(), u"/donate/"_qs);
        QVERIFY(window->isVisible());
        QVERIFY(!SettingsFixture::button(donation, "Buy Me a Coffee")->icon().isNull());
        QVERIFY(!SettingsFixture::button(donation, "Donate via PayPal")->icon().isNull());
    }

    void aboutShowsTheBundleAndOpensTheWebsite_data() {
        QTest::addColumn<BundleValues>("bundle");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("full") << BundleValues{{"CFBundleName", "Quorvane"},
                                              {"CFBundleShortVersionString", "1.4"},
                                              {"CFBundleVersion", "27"},
                                              {"NSHumanReadableCopyright", "© 2030 Maker"}}
                              << QStringList{"Quorvane", "Version 1.4 (27)",
                                             "Built with Qt and C++", "© 2030 Maker"};
        QTest::newRow("empty") << BundleValues{}
                               << QStringList{"Unknown", "Version No version (No build)",
                                              u"Copyright %1 The Quorvane developers"_qs.arg(
                                                  QDate::currentDate().year())};
    }
    void aboutShowsTheBundleAndOpensTheWebsite() {
        QFETCH(BundleValues, bundle);
        QFETCH(QStringList, texts);
        useBundle(bundle);
        AboutView about(fixture->workspace);
        about.resize(460, 180);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QStringList shown = labelTexts(&about);
        for (const QString& text : texts) {
            QVERIFY2(shown.contains(text), qPrintable(text + u" not in "_qs + shown.join(u'|')));
        }
        QLabel* link = nullptr;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (label->accessibleName() == u"Visit website"_qs) {
                link = label;
            }
        }
        QVERIFY(link != nullptr);
        QVERIFY(link->text().contains(u">Visit website<"_qs));
        // Reached by keyboard and followed with Enter.
        QApplication::setActiveWindow(&about);
        QVERIFY(QTest::qWaitForWindowActive(&about));
        // Tab moves into the label's link, Enter follows it.
        link->setFocus(Qt::TabFocusReason);
        QTest::keyClick(link, Qt::Key_Tab);
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(fixture->workspace.openedURLs(), QList<QUrl>{*WebAddresses::website()});
        QVERIFY(WebAddresses::website()->path().isEmpty());
    }

    void everyControlHasANameAndTakesFocus() {
        fixture->exclude(u"org.example.a"_qs);
        SettingsView& view = open();
        for (int index = 0; index < view.count(); ++index) {
            view.setCurrentIndex(index);
            QWidget* pane = view.widget(index);
            for (QWidget* control : pane->findChildren<QWidget*>()) {
                if (!control->isVisible() || !control->isEnabled() ||
                    !(control->focusPolicy() & Qt::TabFocus)) {
                    continue;
                }
                const auto* button = qobject_cast<QAbstractButton*>(control);
                const QString name = control->accessibleName().isEmpty() && button != nullptr
                                         ? button->text()
                                         : control->accessibleName();
                QVERIFY2(!name.isEmpty() || qobject_cast<QScrollArea*>(control) != nullptr,
                         control->metaObject()->className());
            }
        }
    }

    void drawnAtTheScreensPixelRatio() {
        SettingsView& view = open();
        const qreal ratio = window->devicePixelRatioF();
        QCOMPARE(ratio, qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0);
        const QPixmap shot = window->grab();
        QCOMPARE(shot.width(), qRound(400 * ratio));
        QCOMPARE(shot.height(), qRound(window->height() * ratio));
        QCOMPARE(view.width(), 400);
    }

private:
    SettingsView& open(SettingsView::Parts parts = {}) {
        auto* view = new SettingsView(*fixture->monitor, fixture->preferences, std::move(parts));
        window = std::make_unique<SettingsWindow>(view);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qFatal("settings window not shown");
        }
        return *view;
    }
    static QStringList shownNames(const QWidget* pane) { return SettingsFixture::shownNames(pane); }
    static QPushButton* reEnableButton(const QWidget* pane, int row) {
        return SettingsFixture::shownTopToBottom<QPushButton>(pane).at(row);
    }

    std::unique_ptr<SettingsFixture> fixture;
    std::unique_ptr<SettingsWindow> window;
};

QTEST_MAIN(SettingsViewTest)
#include "tst_settingsview.moc"
