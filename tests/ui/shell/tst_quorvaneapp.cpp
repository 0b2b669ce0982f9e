#include "shell/QuorvaneApp.h"

#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "RecordingStatusItem.h"
#include "intro/IntroductionWindowController.h"
#include "panel/ContentView.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "shell/AboutWindow.h"
#include "shell/PanelWindow.h"
#include "shell/SettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every application gets settings of its own, in a folder that lives as long as the test.
QuorvaneApp::Parts testParts(RecordingStatusItem** item = nullptr) {
    static QList<std::shared_ptr<QTemporaryDir>> folders;
    folders.append(std::make_shared<QTemporaryDir>());
    QuorvaneApp::Parts parts;
    parts.preferences =
        std::make_unique<Preferences>(folders.last()->filePath(u"quorvane.conf"_qs));
    parts.workspace = std::make_unique<FakeWorkspace>();
    parts.clock = std::make_unique<ManualClock>();
    parts.terminate = [] { QFAIL("nothing here quits"); };
    parts.statusItem = [item](QuorvaneApp&) {
        auto recording = std::make_unique<RecordingStatusItem>();
        if (item != nullptr) {
            *item = recording.get();
        }
        return std::unique_ptr<StatusItem>(std::move(recording));
    };
    return parts;
}

int windowsNamed(const char* className) {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        count += window->inherits(className) ? 1 : 0;
    }
    return count;
}
}  // namespace

class QuorvaneAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheLabelInTheTray() {
        RecordingStatusItem* item = nullptr;
        QuorvaneApp app(testParts(&item));
        QVERIFY(item != nullptr);
        QCOMPARE(app.statusItem(), item);
        QCOMPARE(item->label, u"One moment..."_qs);
    }

    void trayClickTogglesThePanel() {
        RecordingStatusItem* item = nullptr;
        QuorvaneApp app(testParts(&item));
        app.setWindowSize(WindowSize::Small);
        PanelWindow* panel = app.panelWindow();
        QVERIFY(panel && !panel->isVisible());
        // A popup: no taskbar entry of its own.
        QCOMPARE(panel->windowType(), Qt::Popup);
        // Built at the first opening, in the size chosen before it.
        QVERIFY(panel->findChild<ContentView*>() == nullptr);

        Q_EMIT item->activated(QPoint(60, 10));
        QVERIFY(panel->isVisible());
        QVERIFY(panel->findChild<ContentView*>() != nullptr);
        QCOMPARE(panel->size(), QSize(370, 515));
        QCOMPARE(panel->windowTitle(), u"Quorvane"_qs);
        app.showPanel();
        QVERIFY(panel->isVisible());

        Q_EMIT item->activated(QPoint(60, 10));
        QVERIFY(!panel->isVisible());
        // With no click to go by, where the item was last clicked.
        app.showPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), QRect(60, 15, 370, 515));
    }

    // The commands of the tray item's menu, where the host draws that menu: each does its one
    // thing and nothing else.
    void trayMenuCommands_data() {
        QTest::addColumn<StatusItem::Command>("command");
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<bool>("settingsShown");
        QTest::addColumn<bool>("terminated");
        QTest::newRow("Show History") << StatusItem::Command::ShowHistory << true << false << false;
        QTest::newRow("Settings") << StatusItem::Command::OpenSettings << false << true << false;
        QTest::newRow("Quit") << StatusItem::Command::Quit << false << false << true;
    }
    void trayMenuCommands() {
        QFETCH(StatusItem::Command, command);
        QFETCH(bool, panelShown);
        QFETCH(bool, settingsShown);
        QFETCH(bool, terminated);
        RecordingStatusItem* item = nullptr;
        bool quit = false;
        QuorvaneApp::Parts parts = testParts(&item);
        parts.terminate = [&quit] { quit = true; };
        QuorvaneApp app(std::move(parts));
        Q_EMIT item->commandChosen(command);
        QCOMPARE(app.panelWindow()->isVisible(), panelShown);
        const QWidget* settings = app.window(u"settings"_qs);
        QCOMPARE(settings != nullptr && settings->isVisible(), settingsShown);
        QCOMPARE(quit, terminated);
    }

    // `quorvane show` before any click: the corner of the work area by the tray's panel.
    void shownByTheTraysPanelBeforeAnyClick_data() {
        QTest::addColumn<std::optional<QRect>>("trayPanel");
        QTest::addColumn<QRect>("expected");
        // The offscreen screen is 800 x 800 and reserves no room for panels: the tray's panel
        // is kept clear all the same, 4 px from its edge.
        QTest::newRow("top") << std::optional(QRect(0, 0, 800, 30)) << QRect(430, 34, 370, 515);
        QTest::newRow("bottom") << std::optional(QRect(0, 770, 800, 30))
                                << QRect(430, 251, 370, 515);
        QTest::newRow("unknown") << std::optional<QRect>() << QRect(430, 4, 370, 515);
    }
    void shownByTheTraysPanelBeforeAnyClick() {
        QFETCH(std::optional<QRect>, trayPanel);
        QFETCH(QRect, expected);
        QuorvaneApp::Parts parts = testParts();
        parts.trayPanel = [trayPanel] { return trayPanel; };
        QuorvaneApp app(std::move(parts));
        app.setWindowSize(WindowSize::Small);
        app.showPanel();
        QVERIFY(app.panelWindow()->isVisible());
        QCOMPARE(app.panelWindow()->geometry(), expected);
    }

    // A Wayland bar reports a click in its own surface's coordinates: one off the band of the
    // tray's panel says nothing of where the tray is, and the panel opens at the tray's corner.
    // Where the compositor places windows, the placement is handed on with the panel's size fixed.
    void trayClickBesideTheTraysPanel_data() {
        QTest::addColumn<std::optional<QRect>>("trayPanel");
        QTest::addColumn<bool>("placer");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("on a top bar")
            << std::optional(QRect(0, 0, 800, 30)) << false << QRect(60, 34, 370, 515);
        QTest::newRow("off a bottom bar")
            << std::optional(QRect(0, 770, 800, 30)) << false << QRect(430, 251, 370, 515);
        QTest::newRow("no bar known") << std::optional<QRect>() << false << QRect(60, 15, 370, 515);
        QTest::newRow("placed by the compositor")
            << std::optional(QRect(0, 770, 800, 30)) << true << QRect(430, 251, 370, 515);
    }
    void trayClickBesideTheTraysPanel() {
        QFETCH(std::optional<QRect>, trayPanel);
        QFETCH(bool, placer);
        QFETCH(QRect, expected);
        RecordingStatusItem* item = nullptr;
        QuorvaneApp::Parts parts = testParts(&item);
        parts.trayPanel = [trayPanel] { return trayPanel; };
        QList<QRect> placements;
        if (placer) {
            parts.placePanel = [&placements](const QWidget& window, const QRect& geometry) {
                QCOMPARE(window.windowTitle(), u"Quorvane"_qs);
                placements.append(geometry);
            };
        }
        QuorvaneApp app(std::move(parts));
        app.setWindowSize(WindowSize::Small);
        Q_EMIT item->activated(QPoint(60, 10));
        PanelWindow* panel = app.panelWindow();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), expected);
        QCOMPARE(placements, placer ? QList<QRect>{expected} : QList<QRect>());
        QCOMPARE(panel->minimumSize() == panel->maximumSize(), placer);
    }

    void windowSizeSetting() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"quorvane.conf"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n_windowSize=Huge\n");
        file.close();

        QuorvaneApp::Parts parts = testParts();
        parts.preferences = std::make_unique<Preferences>(path);
        QuorvaneApp app(std::move(parts));
        QCOMPARE(app.windowSize(), WindowSize::Medium);
        app.setWindowSize(WindowSize::Big);
        QCOMPARE(rawValue(app.preferences().value(PreferenceKeys::windowSize)), u"Big"_qs);
        QCOMPARE(app.windowSize(), WindowSize::Big);
    }

    void aboutWindowExistsOnce() {
        QuorvaneApp app(testParts());
        QVERIFY(app.window(u"about"_qs) == nullptr);

        app.openWindow(u"about"_qs);
        QPointer<QWidget> about = app.window(u"about"_qs);
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->windowTitle(), u"About"_qs);
        QCOMPARE(about->size(), QSize(460, 180));
        QCOMPARE(about->minimumSize(), QSize(460, 180));
        QCOMPARE(about->maximumSize(), QSize(460, 180));
        QVERIFY(!about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

        app.openWindow(u"about"_qs);
        QCOMPARE(app.window(u"about"_qs), about.data());
        QCOMPARE(windowsNamed("AboutWindow"), 1);

        app.dismissWindow(u"about"_qs);
        QTRY_VERIFY(about.isNull());
        QVERIFY(app.window(u"about"_qs) == nullptr);
        // Dismissing what is not open does nothing.
        app.dismissWindow(u"about"_qs);
    }

    void settingsWindowClosedByCommand() {
        QuorvaneApp app(testParts());
        app.openWindow(u"about"_qs);
        // With no Settings window open, closing it leaves everything else alone.
        ApplicationCommands::closeSettingsWindow();
        QVERIFY(app.window(u"about"_qs)->isVisible());

        app.openWindow(u"settings"_qs);
        QPointer<QWidget> settings = app.window(u"settings"_qs);
        QVERIFY(settings);
        QCOMPARE(settings->objectName(), QLatin1String(SettingsWindow::kObjectName));
        app.openWindow(u"settings"_qs);
        QCOMPARE(windowsNamed("SettingsWindow"), 1);

        ApplicationCommands::closeSettingsWindow();
        QTRY_VERIFY(settings.isNull());
        QVERIFY(app.window(u"about"_qs)->isVisible());
    }

    void panelShownClosesAboutAndSettings() {
        QuorvaneApp app(testParts());
        app.openWindow(u"about"_qs);
        app.openWindow(u"settings"_qs);
        QPointer<QWidget> about = app.window(u"about"_qs);
        QPointer<QWidget> settings = app.window(u"settings"_qs);

        std::unique_ptr<ContentView> panel(app.createPanelContent());
        QCOMPARE(panel->windowTitle(), u"Quorvane"_qs);
        QCOMPARE(panel->size(), QSize(400, 720));
        panel->show();
        QTRY_VERIFY(about.isNull() && settings.isNull());
    }

    // The desktop's keys for closing a window, pressed where the focus is in each window the
    // user can open: Ctrl+W closes them all, Escape all but Settings.
    void closeKeys_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("closes");
        const QKeyCombination escape(Qt::Key_Escape);
        const QKeyCombination ctrlW(Qt::ControlModifier, Qt::Key_W);
        QTest::newRow("About, Escape") << u"about"_qs << escape << true;
        QTest::newRow("About, Ctrl+W") << u"about"_qs << ctrlW << true;
        QTest::newRow("tour, Escape") << u"tour"_qs << escape << true;
        QTest::newRow("tour, Ctrl+W") << u"tour"_qs << ctrlW << true;
        QTest::newRow("Settings, Escape") << u"settings"_qs << escape << false;
        QTest::newRow("Settings, Ctrl+W") << u"settings"_qs << ctrlW << true;
    }
    void closeKeys() {
        QFETCH(QString, window);
        QFETCH(QKeyCombination, key);
        QFETCH(bool, closes);
        QuorvaneApp app(testParts());
        QPointer<QWidget> opened;
        if (window == u"tour"_qs) {
            app.introduction().show();
            opened = app.introduction().window();
        } else {
            app.openWindow(window);
            opened = app.window(window);
        }
        QVERIFY(opened);
        opened->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened));
        QWidget* focus = opened->focusWidget() != nullptr ? opened->focusWidget() : opened.data();
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        if (closes) {
            QTRY_VERIFY(opened.isNull() || !opened->isVisible());
        } else {
            QVERIFY(opened && opened->isVisible());
        }
    }

    void settingsWriteAndFollowPreferences() {
        QuorvaneApp app(testParts());
        Preferences& preferences = app.preferences();
        preferences.setValue(PreferenceKeys::menubarTitleWidth, 40);
        app.openWindow(u"settings"_qs);
        QWidget* settings = app.window(u"settings"_qs);

        QCheckBox* warn = nullptr;
        QCheckBox* showName = nullptr;
        for (QCheckBox* box : settings->findChildren<QCheckBox*>()) {
            if (box->text() == u"Warn before quit"_qs) {
                warn = box;
            } else if (box->text() == u"Show app name"_qs) {
                showName = box;
            }
        }
        QVERIFY(warn && showName);
        auto* width = settings->findChild<QSlider*>();
        QVERIFY(width);

        // Showing a value out of range does not write the clamped one back.
        QCOMPARE(width->value(), 32);
        QCOMPARE(preferences.value(PreferenceKeys::menubarTitleWidth), 40.0);

        QVERIFY(!warn->isChecked());
        warn->click();
        QCOMPARE(preferences.value(PreferenceKeys::warnBeforeQuit), true);

        QVERIFY(showName->isChecked() && width->isEnabled());
        showName->click();
        QCOMPARE(preferences.value(PreferenceKeys::showMenubarTitle), false);
        QVERIFY(!width->isEnabled());

        width->setValue(7);
        QCOMPARE(preferences.value(PreferenceKeys::menubarTitleWidth), 7.0);

        // A change made elsewhere shows at once.
        preferences.setValue(PreferenceKeys::warnBeforeQuit, false);
        QVERIFY(!warn->isChecked());
    }
};

QTEST_MAIN(QuorvaneAppTest)
#include "tst_quorvaneapp.moc"
