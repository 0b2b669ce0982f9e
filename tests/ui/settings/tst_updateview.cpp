#include "settings/UpdateView.h"

#include "UpdaterFixture.h"
#include "services/UpdaterModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Where the build's feed address leads.
enum class Feed { Served, None, Unreachable };

struct ViewFixture {
    explicit ViewFixture(Feed feed = Feed::Served) {
        UpdaterModel::Setup setup;
        setup.configuration = fixture.configuration();
        if (feed == Feed::None) {
            setup.configuration.feedUrl = QUrl();
        } else if (feed == Feed::Unreachable) {
            setup.configuration.feedUrl = UpdaterFixture::unreachableFeedUrl();
        }
        setup.createUserDriver = [this] {
            return std::make_unique<RecordingUserDriver>(fixture.shown);
        };
        settingsPath = setup.configuration.settingsFilePath;
        model = std::make_unique<UpdaterModel>(std::move(setup), fixture.clock);
        view = std::make_unique<UpdateView>(*model);
        const auto switches = view->findChildren<QCheckBox*>();
        automaticChecks = switches.value(0);
        automaticDownloads = switches.value(1);
        interval = view->findChild<QComboBox*>();
        checkButton = view->findChild<QPushButton*>();
    }

    UpdaterFixture fixture;
    QString settingsPath;
    std::unique_ptr<UpdaterModel> model;
    std::unique_ptr<UpdateView> view;
    QCheckBox* automaticChecks = nullptr;
    QCheckBox* automaticDownloads = nullptr;
    QComboBox* interval = nullptr;
    QPushButton* checkButton = nullptr;
};

bool showsLabel(const QWidget& view, const QString& text) {
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisible()) {
            return true;
        }
    }
    return false;
}
}  // namespace

class UpdateViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheDefaultsUntilItAppears() {
        ViewFixture f;
        QCOMPARE(f.automaticChecks->text(), u"Automatically check for updates"_qs);
        QCOMPARE(f.automaticDownloads->text(), u"Automatically download updates"_qs);
        QCOMPARE(f.checkButton->text(), u"Check for Updates\u2026"_qs);
        QStringList items;
        for (int i = 0; i < f.interval->count(); ++i) {
            items << f.interval->itemText(i);
        }
        QCOMPARE(items, (QStringList{u"Hourly"_qs, u"Daily"_qs, u"Weekly"_qs, u"Monthly"_qs}));
        QVERIFY(!f.automaticChecks->isChecked());
        QVERIFY(!f.automaticDownloads->isChecked());
        QCOMPARE(f.interval->currentText(), u"Daily"_qs);

        f.view->show();  // the updater's own values: checks on by default
        QVERIFY(f.automaticChecks->isChecked());
        QVERIFY(f.automaticDownloads->isEnabled());
        QVERIFY(f.interval->isEnabled());
    }

    void withChecksOffTheOtherControlsAreGreyedAndKeepTheirValues() {
        ViewFixture f;
        Updater& updater = *f.model->updater();
        updater.setAutomaticallyChecksForUpdates(false);
        updater.setAutomaticallyDownloadsUpdates(true);
        updater.setUpdateCheckInterval(604800);
        f.view->show();
        QVERIFY(!f.automaticChecks->isChecked());
        QVERIFY(f.automaticDownloads->isChecked());
        QVERIFY(!f.automaticDownloads->isEnabled());
        QCOMPARE(f.interval->currentText(), u"Weekly"_qs);
        QVERIFY(!f.interval->isEnabled());

        // Switched on by the user: written at once, the others come alive unchanged.
        f.automaticChecks->click();
        QVERIFY(UpdaterSettings(f.settingsPath).automaticChecks());
        QVERIFY(f.automaticDownloads->isEnabled());
        QVERIFY(f.interval->isEnabled());
        QVERIFY(UpdaterSettings(f.settingsPath).automaticDownloads());
        QCOMPARE(UpdaterSettings(f.settingsPath).checkInterval(), 604800.0);
    }

    void aTwelveHourIntervalShowsNoChoiceAndIsLeftAlone() {
        ViewFixture f;
        f.model->updater()->setUpdateCheckInterval(43200);
        f.view->show();
        QCOMPARE(f.interval->currentIndex(), -1);
        QCOMPARE(f.interval->currentText(), QString());
        f.view->hide();
        f.view->show();
        QCOMPARE(UpdaterSettings(f.settingsPath).checkInterval(), 43200.0);
    }

    void choosingAnIntervalSendsItsSeconds_data() {
        QTest::addColumn<int>("downPresses");
        QTest::addColumn<double>("seconds");
        QTest::newRow("Weekly") << 1 << 604800.0;
        QTest::newRow("Monthly") << 2 << 2592000.0;
    }

    void choosingAnIntervalSendsItsSeconds() {
        QFETCH(int, downPresses);
        QFETCH(double, seconds);
        ViewFixture f;
        f.view->show();
        QCOMPARE(f.interval->currentText(), u"Daily"_qs);
        for (int i = 0; i < downPresses; ++i) {
            QTest::keyClick(f.interval, Qt::Key_Down);
        }
        QCOMPARE(UpdaterSettings(f.settingsPath).checkInterval(), seconds);
        QCOMPARE(f.model->updater()->updateCheckInterval(), seconds);
    }

    void theCheckButtonFollowsCanCheckForUpdates() {
        ViewFixture f;
        f.fixture.serveFeed({});
        f.view->show();
        QVERIFY(f.checkButton->isEnabled());
        f.checkButton->click();
        QVERIFY(!f.model->canCheckForUpdates());
        QVERIFY(!f.checkButton->isEnabled());
        QTRY_VERIFY(f.checkButton->isEnabled());
        QCOMPARE(f.fixture.shown.upToDate, 1);
        // The answer is the updater's dialog; the tab no longer says it is checking.
        QVERIFY(!showsLabel(*f.view, u"Checking for updates\u2026"_qs));
    }

    void withoutAFeedChecksAreOff() {
        ViewFixture f(Feed::None);
        f.view->show();
        // Nothing to switch while nothing can be checked: every control is off, with the reason.
        QVERIFY(!f.checkButton->isEnabled());
        QVERIFY(!f.automaticChecks->isEnabled());
        QVERIFY(!f.automaticDownloads->isEnabled());
        QVERIFY(!f.interval->isEnabled());
        QVERIFY(showsLabel(*f.view, u"Update checks are off in this build."_qs));
    }

    void aCheckStartedHereSaysInTheTabWhyItFailed() {
        ViewFixture f(Feed::Unreachable);
        f.view->show();
        QVERIFY(f.checkButton->isEnabled());
        f.checkButton->click();
        QVERIFY(showsLabel(*f.view, u"Checking for updates\u2026"_qs));
        QTRY_VERIFY(f.checkButton->isEnabled());
        const QString unreachable =
            u"The update server could not be reached. Check your network connection and try "
            "again."_qs;
        QVERIFY(showsLabel(*f.view, unreachable));
        QCOMPARE(f.fixture.shown.errors, QStringList{unreachable});
    }
};

QTEST_MAIN(UpdateViewTest)
#include "tst_updateview.moc"
