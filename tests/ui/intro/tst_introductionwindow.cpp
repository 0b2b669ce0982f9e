// The tour's window and the first-launch rule: one window that only hides, a fresh tour on its
// first page at every showing, one height on every page, and the tour shown one second after the
// first start only.
#include "intro/IntroductionWindowController.h"

#include "FakeLaunchAtLogin.h"
#include "FakeWorkspace.h"
#include "intro/IntroductionView.h"
#include "intro/SetupRow.h"
#include "panel/ContentView.h"
#include "panel/PanelMenu.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "shell/PanelWindow.h"
#include "shell/QuorvaneApp.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Page = IntroductionPage;
using std::chrono::milliseconds;

// A timer the test fires by hand: what was scheduled, and when it was asked to run.
struct ManualSchedule {
    QList<milliseconds> delays;
    QList<std::function<void()>> tasks;

    IntroductionWindowController::Schedule function() {
        return [this](milliseconds delay, std::function<void()> task) {
            delays.append(delay);
            tasks.append(std::move(task));
        };
    }
    void fire() {
        const auto due = std::exchange(tasks, {});
        for (const auto& task : due) {
            task();
        }
    }
};

struct Fixture {
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(u"quorvane.conf"_qs)};
    std::shared_ptr<LaunchAtLoginState> login = std::make_shared<LaunchAtLoginState>();
    bool updaterLaunchedBefore = false;
    ManualSchedule schedule;

    IntroductionWindowController::Setup setup() {
        IntroductionWindowController::Setup result;
        result.launchAtLogin = [state = login] {
            return std::make_unique<FakeLaunchAtLogin>(state);
        };
        result.updaterLaunchedBefore = [this] { return updaterLaunchedBefore; };
        result.schedule = schedule.function();
        return result;
    }
};
}  // namespace

class IntroductionWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLaunchRule_data() {
        QTest::addColumn<QString>("storedBefore");  // "_hasSeenIntroduction" in the file
        QTest::addColumn<bool>("updaterMarker");
        QTest::addColumn<bool>("shows");

        QTest::newRow("a fresh user") << QString() << false << true;
        QTest::newRow("updated from a version without the tour") << QString() << true << false;
        QTest::newRow("second start") << u"true"_qs << false << false;
        QTest::newRow("second start after an update") << u"true"_qs << true << false;
        // The key written by hand as false counts as never shown.
        QTest::newRow("seen set to false by hand") << u"false"_qs << false << true;
    }

    void firstLaunchRule() {
        QFETCH(QString, storedBefore);
        QFETCH(bool, updaterMarker);
        QFETCH(bool, shows);
        Fixture fixture;
        if (!storedBefore.isNull()) {
            fixture.preferences.setValue(PreferenceKeys::hasSeenIntroduction,
                                         storedBefore == u"true");
        }
        bool seenWhenMarkerRead = false;
        int markerReads = 0;
        const auto marker = [&] {
            ++markerReads;
            seenWhenMarkerRead = fixture.preferences.value(PreferenceKeys::hasSeenIntroduction);
            return updaterMarker;
        };

        QCOMPARE(IntroductionWindowController::shouldShowIntroduction(fixture.preferences, marker),
                 shows);
        QCOMPARE(fixture.preferences.stored(PreferenceKeys::hasSeenIntroduction), true);
        // Marked seen before anything else happens; the marker is only asked when it matters.
        const bool ruleRan = storedBefore != u"true";
        QCOMPARE(markerReads, ruleRan ? 1 : 0);
        QCOMPARE(seenWhenMarkerRead, ruleRan);
        // Whatever the first start decided, the next one shows nothing.
        QVERIFY(!IntroductionWindowController::shouldShowIntroduction(fixture.preferences, marker));
    }

    // Deleting the key alone does not bring the tour back once the updater has run; the menu
    // still shows it.
    void removedKeyWithTheMarkerSet() {
        Fixture fixture;
        IntroductionWindowController controller(fixture.preferences, fixture.setup());
        controller.showIfFirstLaunch();
        QCOMPARE(fixture.schedule.delays, QList<milliseconds>{milliseconds(1000)});
        fixture.schedule.fire();
        QVERIFY(controller.window()->isVisible());
        controller.close();

        fixture.updaterLaunchedBefore = true;
        QSettings(fixture.preferences.filePath(), QSettings::IniFormat)
            .remove(PreferenceKeys::hasSeenIntroduction.name);
        Preferences restarted(fixture.preferences.filePath());
        QVERIFY(!restarted.stored(PreferenceKeys::hasSeenIntroduction));
        IntroductionWindowController again(restarted, fixture.setup());
        again.showIfFirstLaunch();
        QCOMPARE(fixture.schedule.tasks.size(), 0);
        QCOMPARE(restarted.stored(PreferenceKeys::hasSeenIntroduction), true);
        again.show();
        QVERIFY(again.window()->isVisible());
    }

    // No tour is built at start; it shows one second after a first start, not before.
    void showsOneSecondAfterTheFirstStart() {
        Fixture fixture;
        IntroductionWindowController controller(fixture.preferences, fixture.setup());
        QVERIFY(!controller.view());
        controller.showIfFirstLaunch();
        QVERIFY(!controller.view());
        QCOMPARE(fixture.schedule.delays, QList<milliseconds>{milliseconds(1000)});
        fixture.schedule.fire();
        QVERIFY(controller.window()->isVisible());
        QCOMPARE(controller.view()->page(), Page::Welcome);
    }

    // Without a schedule of its own the controller uses a real timer.
    void realTimerShowsTheTour() {
        Fixture fixture;
        IntroductionWindowController::Setup setup = fixture.setup();
        setup.schedule = nullptr;
        IntroductionWindowController controller(fixture.preferences, setup);
        controller.showIfFirstLaunch();
        QTRY_VERIFY_WITH_TIMEOUT(controller.window()->isVisible(), 10000);
    }

    void windowAttributes() {
        Fixture fixture;
        IntroductionWindowController controller(fixture.preferences, fixture.setup());
        QWidget* window = controller.window();
        QCOMPARE(window->windowTitle(), u"Welcome to Quorvane"_qs);
        QVERIFY(window->isWindow());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        controller.show();
        QCOMPARE(window->width(), 580);
        // Not resizable.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->size(), window->minimumSize());
    }

    // Closing hides the same window, Skip and Get Started close it, and the next showing
    // starts a fresh tour with launch at login read again.
    void closingHidesTheSameWindow() {
        Fixture fixture;
        IntroductionWindowController controller(fixture.preferences, fixture.setup());
        QPointer<QWidget> window = controller.window();
        controller.show();
        QVERIFY(window->close());
        QVERIFY(window && !window->isVisible());

        controller.show();
        QPointer<IntroductionView> first = controller.view();
        QTest::mouseClick(first->skipButton(), Qt::LeftButton);
        QVERIFY(window && !window->isVisible());

        fixture.login->enabled = true;
        controller.show();
        QCOMPARE(controller.window(), window.data());
        QVERIFY(controller.view() != first.data());
        QTRY_VERIFY(!first);  // the old tour is gone
        QVERIFY(controller.view()->setupRow()->isOn());
        controller.view()->goToPage(Page::Setup);
        QTest::mouseClick(controller.view()->primaryButton(), Qt::LeftButton);
        QVERIFY(!window->isVisible());
    }

    // Show Introduction while the tour is open on page three starts it over on page one.
    void showAgainReturnsToTheFirstPage() {
        Fixture fixture;
        IntroductionWindowController controller(fixture.preferences, fixture.setup());
        controller.show();
        controller.view()->goToPage(Page::Customize);
        QCOMPARE(controller.view()->page(), Page::Customize);
        const QSize size = controller.window()->size();
        controller.show();
        QVERIFY(controller.window()->isVisible());
        QCOMPARE(controller.view()->page(), Page::Welcome);
        QVERIFY(controller.view()->backButton()->isEnabled() == false);
        QCOMPARE(controller.window()->size(), size);
    }

    // The window never changes height: the page area is as tall as the tallest page.
    void oneHeightOnEveryPage() {
        Fixture fixture;
        IntroductionWindowController controller(fixture.preferences, fixture.setup());
        controller.show();
        QVERIFY(QTest::qWaitForWindowExposed(controller.window()));
        const QSize size = controller.window()->size();
        QVERIFY(size.height() > 300);
        for (const Page page : {Page::Filter, Page::Customize, Page::Setup, Page::Welcome}) {
            controller.view()->goToPage(page);
            QTest::qWait(0);
            QCOMPARE(controller.window()->size(), size);
        }
        // Every page's content fits: the tallest page decides the window's height.
        const int tallest = controller.view()->heightForWidth(IntroductionView::kWidth);
        QCOMPARE(size.height(), tallest);
    }

    // The panel menu's Show Introduction opens the application's tour.
    void panelMenuShowsTheTour() {
        Fixture fixture;
        fixture.preferences.setValue(PreferenceKeys::hasSeenIntroduction, true);
        QuorvaneApp::Parts parts;
        parts.workspace = std::make_unique<FakeWorkspace>();
        parts.preferences = std::make_unique<Preferences>(fixture.preferences.filePath());
        parts.introduction = fixture.setup();
        QuorvaneApp app(std::move(parts));
        QCOMPARE(fixture.schedule.tasks.size(), 0);
        QWidget* window = app.introduction().window();
        QVERIFY(!window->isVisible());

        ContentView* content = app.panelContent();
        QVERIFY(content);
        PanelMenu* menu = content->panelMenu();
        QVERIFY(menu);
        QVERIFY(menu->introductionAction()->isEnabled());
        app.introduction().show();
        app.introduction().view()->goToPage(Page::Customize);
        menu->introductionAction()->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(app.introduction().view()->page(), Page::Welcome);
    }
};

QTEST_MAIN(IntroductionWindowTest)
#include "tst_introductionwindow.moc"
