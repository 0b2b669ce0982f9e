// The tour's view: navigation by Back, Return, the dots and Skip; the launch-at-login row; the
// wording; one height on every page.
#include "intro/IntroductionView.h"

#include "ErrorLogCapture.h"
#include "FakeLaunchAtLogin.h"
#include "intro/IconTile.h"
#include "intro/SetupRow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
using Page = IntroductionPage;

std::unique_ptr<IntroductionView> makeView(std::shared_ptr<LaunchAtLoginState> state = nullptr) {
    if (!state) {
        state = std::make_shared<LaunchAtLoginState>();
    }
    auto view = std::make_unique<IntroductionView>(std::make_unique<FakeLaunchAtLogin>(state));
    view->show();
    view->activateWindow();
    return view;
}

// Every text the view shows, on every page (hidden pages included).
QStringList allTexts(const QWidget& view) {
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    for (const QAbstractButton* button : view.findChildren<QAbstractButton*>()) {
        texts.append(button->text());
        texts.append(button->toolTip());
    }
    return texts;
}

IconTile* statusTile(SetupRow* row) {
    return row->findChild<IconTile*>();
}
}  // namespace

class IntroductionViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void navigation_data() {
        QTest::addColumn<Page>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Page>("expected");
        QTest::addColumn<bool>("movingForward");
        QTest::addColumn<int>("dismissals");

        QTest::newRow("Back on the first page")
            << Page::Welcome << "back" << Page::Welcome << true << 0;
        QTest::newRow("Back from the third page")
            << Page::Customize << "back" << Page::Filter << false << 0;
        QTest::newRow("Return on welcome")
            << Page::Welcome << "return" << Page::Filter << true << 0;
        QTest::newRow("Return on filter")
            << Page::Filter << "return" << Page::Customize << true << 0;
        QTest::newRow("Return on customize")
            << Page::Customize << "return" << Page::Setup << true << 0;
        QTest::newRow("Return on setup gets started")
            << Page::Setup << "return" << Page::Setup << true << 1;
        QTest::newRow("Enter on the keypad")
            << Page::Welcome << "enter" << Page::Filter << true << 0;
        QTest::newRow("setup dot from welcome")
            << Page::Welcome << "dot3" << Page::Setup << true << 0;
        QTest::newRow("welcome dot from setup")
            << Page::Setup << "dot0" << Page::Welcome << false << 0;
        QTest::newRow("filter dot from setup")
            << Page::Setup << "dot1" << Page::Filter << false << 0;
        QTest::newRow("current page's dot") << Page::Filter << "dot1" << Page::Filter << false << 0;
        QTest::newRow("Skip on welcome") << Page::Welcome << "skip" << Page::Welcome << true << 1;
        QTest::newRow("Skip on customize")
            << Page::Customize << "skip" << Page::Customize << true << 1;
        QTest::newRow("Skip on setup") << Page::Setup << "skip" << Page::Setup << true << 0;
    }

    void navigation() {
        QFETCH(Page, start);
        QFETCH(QString, action);
        QFETCH(Page, expected);
        QFETCH(bool, movingForward);
        QFETCH(int, dismissals);

        auto view = makeView();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QCOMPARE(view->page(), Page::Welcome);
        if (start != Page::Welcome) {
            view->goToPage(start);
        }
        QCOMPARE(view->page(), start);
        QSignalSpy dismissed(view.get(), &IntroductionView::dismissRequested);

        if (action == u"back") {
            QCOMPARE(view->backButton()->isEnabled(), start != Page::Welcome);
            QTest::mouseClick(view->backButton(), Qt::LeftButton);
        } else if (action == u"return" || action == u"enter") {
            // Return works wherever the focus is, as a dialog's default button does.
            view->backButton()->setFocus();
            QTest::keyClick(view->backButton(),
                            action == u"return" ? Qt::Key_Return : Qt::Key_Enter);
        } else if (action == u"skip") {
            QCOMPARE(view->skipButton()->isEnabled(), start != Page::Setup);
            QCOMPARE(view->skipButton()->isVisible(), start != Page::Setup);
            QTest::mouseClick(view->skipButton(), Qt::LeftButton);
        } else {
            const auto target = static_cast<Page>(action.mid(3).toInt());
            QTest::mouseClick(view->pageDot(target), Qt::LeftButton);
        }

        QCOMPARE(view->page(), expected);
        QCOMPARE(view->movingForward(), movingForward);
        QCOMPARE(dismissed.count(), dismissals);
        QCOMPARE(view->primaryButton()->text(),
                 expected == Page::Setup ? u"Get Started"_qs : u"Next"_qs);
    }

    // The dots carry their page's title, for the pointer and for screen readers.
    void dotsAreNamedAfterTheirPages() {
        auto view = makeView();
        QCOMPARE(view->pageDot(Page::Welcome)->toolTip(), u"Welcome to Quorvane"_qs);
        QCOMPARE(view->pageDot(Page::Filter)->toolTip(), u"Filter and Find"_qs);
        QCOMPARE(view->pageDot(Page::Customize)->accessibleName(), u"Make It Yours"_qs);
        QCOMPARE(view->pageDot(Page::Setup)->accessibleName(), u"Set It Up"_qs);
        QCOMPARE(view->pageDot(Page::Setup)->width(), 7);
        QCOMPARE(view->pageDot(Page::Welcome)->width(), 22);
    }

    // The page change moves the background's colour along to the new page's accent.
    void backgroundFollowsThePage() {
        auto view = makeView();
        const QColor welcome = IntroductionPages::accent(Page::Welcome, view->palette());
        const QColor setup = IntroductionPages::accent(Page::Setup, view->palette());
        QCOMPARE(view->backgroundAccent(), welcome);
        view->goToPage(Page::Setup);
        QTRY_COMPARE(view->backgroundAccent(), setup);
    }

    void launchAtLoginAlreadyOn() {
        auto state = std::make_shared<LaunchAtLoginState>();
        state->enabled = true;
        auto view = makeView(state);
        view->goToPage(Page::Setup);
        SetupRow* row = view->setupRow();
        QVERIFY(row->isOn());
        QCOMPARE(row->statusText(), u"Quorvane starts when you log in"_qs);
        QVERIFY(row->button()->isHidden());
        QCOMPARE(statusTile(row)->symbol(), u"checkmark"_qs);
        QCOMPARE(statusTile(row)->fillColor(),
                 IntroductionPages::accent(Page::Setup, view->palette()));
    }

    void turnOn_data() {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("staysOff");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("registered") << false << false << true << QStringList();
        QTest::newRow("refused by the system")
            << true << false << false
            << QStringList{u"Could not enable launch at login: Permission denied"_qs};
        // Registration went through but the system does not report it in force: still off.
        QTest::newRow("registered but not in force") << false << true << false << QStringList();
    }

    void turnOn() {
        QFETCH(bool, refuse);
        QFETCH(bool, staysOff);
        QFETCH(bool, on);
        QFETCH(QStringList, errors);
        ErrorLogCapture log;
        auto state = std::make_shared<LaunchAtLoginState>();
        state->refuse = refuse;
        state->staysOff = staysOff;
        auto view = makeView(state);
        view->goToPage(Page::Setup);
        SetupRow* row = view->setupRow();
        QVERIFY(!row->isOn());
        QCOMPARE(row->statusText(),
                 u"Start Quorvane when you log in, so the history covers your whole day."_qs);
        QCOMPARE(statusTile(row)->symbol(), u"circle.dotted"_qs);
        QTRY_VERIFY(row->button()->isVisible());
        QCOMPARE(row->button()->text(), u"Turn On"_qs);

        QTest::mouseClick(row->button(), Qt::LeftButton);
        QCOMPARE(state->enableCalls, 1);
        QCOMPARE(row->isOn(), on);
        QCOMPARE(row->button()->isHidden(), on);
        QCOMPARE(statusTile(row)->symbol(), on ? u"checkmark"_qs : u"circle.dotted"_qs);
        QCOMPARE(log.messages, errors);
    }

    // The desktop's words, not another platform's.
    void wordedForLinux() {
        auto view = makeView();
        const QString all = allTexts(*view).join(u'\n');
        for (const char* foreign : {"Finder", "Dock", "⌘", "Menu Bar", "menu bar"}) {
            QVERIFY2(!all.contains(QString::fromUtf8(foreign)), foreign);
        }
        for (const char* own : {"Lives in the Tray", "has no taskbar entry", "in the file manager",
                                "Tray Look", "so Ctrl+Q doesn't end your history",
                                "You can change this later in Settings ▸ General."}) {
            QVERIFY2(all.contains(QString::fromUtf8(own)), own);
        }
    }

    // The view is as tall as its tallest page on every page, also while a page slides in.
    void oneHeightOnEveryPage() {
        auto view = makeView();
        view->resize(IntroductionView::kWidth, view->heightForWidth(IntroductionView::kWidth));
        const int height = view->height();
        const int hinted = view->heightForWidth(IntroductionView::kWidth);
        for (const Page page : {Page::Filter, Page::Customize, Page::Setup, Page::Welcome}) {
            view->goToPage(page);
            QCOMPARE(view->heightForWidth(IntroductionView::kWidth), hinted);
            QCOMPARE(view->height(), height);
        }
    }
};

QTEST_MAIN(IntroductionViewTest)
#include "tst_introductionview.moc"
