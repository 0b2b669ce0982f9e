// The tour's window as the X server shows it, in a light and a dark palette: one size on every
// page, each page's accent washing the top of the window, and a screenshot of every page saved
// in the test's folder (intro-<palette>-<page>.png) for a person to look at.
#include "DarkPalette.h"
#include "FakeLaunchAtLogin.h"
#include "X11Probe.h"
#include "intro/IntroductionView.h"
#include "intro/IntroductionWindowController.h"
#include "services/Preferences.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Page = IntroductionPage;

QString pageName(Page page) {
    switch (page) {
        case Page::Welcome:
            return QStringLiteral("welcome");
        case Page::Filter:
            return QStringLiteral("filter");
        case Page::Customize:
            return QStringLiteral("customize");
        case Page::Setup:
            return QStringLiteral("setup");
    }
    return {};
}

// How far apart two hues lie on the colour wheel, in degrees.
int hueDistance(int first, int second) {
    const int distance = std::abs(first - second) % 360;
    return std::min(distance, 360 - distance);
}
}  // namespace

class IntroductionScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    void pages_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void pages() {
        QFETCH(bool, dark);
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(u"quorvane.conf"_qs));
        IntroductionWindowController::Setup setup;
        setup.launchAtLogin = [] {
            return std::make_unique<FakeLaunchAtLogin>(std::make_shared<LaunchAtLoginState>());
        };
        IntroductionWindowController controller(preferences, setup);
        controller.show();
        QWidget* window = controller.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QSize size = window->size();
        const QString shots = qEnvironmentVariable("QUORVANE_TEST_TMP");

        for (const Page page : IntroductionPages::all()) {
            IntroductionView* view = controller.view();
            view->goToPage(page);
            const QColor accent = IntroductionPages::accent(page, view->palette());
            QTRY_VERIFY(!view->isAnimating());
            QCOMPARE(view->backgroundAccent(), accent);
            QCOMPARE(window->size(), size);

            const QString path = shots + QStringLiteral("/intro-") +
                                 (dark ? u"dark-"_qs : u"light-"_qs) + pageName(page) +
                                 QStringLiteral(".png");
            const QRect onScreen(window->mapToGlobal(QPoint(0, 0)), size);
            QColor top;
            QColor bottom;
            // The X server shows the page once the window's last drawing reached it.
            const auto pageOnScreen = [&] {
                const QImage screen = takeScreenshot(path);
                top = screen.pixelColor(onScreen.topLeft() + QPoint(size.width() / 2, 2));
                bottom = screen.pixelColor(onScreen.bottomLeft() + QPoint(size.width() / 2, -4));
                // The top carries the page's accent, faintly.
                return top.hsvSaturation() > 25 && hueDistance(top.hsvHue(), accent.hsvHue()) < 25;
            };
            QTRY_VERIFY2(pageOnScreen(),
                         qPrintable(path + u' ' + top.name() + u" vs " + accent.name()));
            // Lower down it is the plain window colour.
            QCOMPARE(bottom, view->palette().color(QPalette::Window));
        }
    }
};

QTEST_MAIN(IntroductionScreensTest)
#include "tst_introductionscreens.moc"
