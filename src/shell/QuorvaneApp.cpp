#include "shell/QuorvaneApp.h"

#include "common/BundleInfo.h"
#include "common/Clock.h"
#include "common/WindowPlacement.h"
#include "intro/LaunchAtLogin.h"
#include "panel/ContentView.h"
#include "panel/PanelCommands.h"
#include "services/LoginItemManager.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "settings/UpdateView.h"
#include "shell/AboutWindow.h"
#include "shell/BarView.h"
#include "shell/PanelWindow.h"
#include "shell/SettingsWindow.h"
#include "shell/tray/StatusItem.h"
#include "tracking/Monitor.h"
#include "tracking/Workspace.h"
#include "updater/StandardUserDriver.h"
#include "updater/UpdaterSettings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
std::unique_ptr<Preferences> orDefault(std::unique_ptr<Preferences> preferences) {
    return preferences ? std::move(preferences) : std::make_unique<Preferences>();
}

std::unique_ptr<Clock> orDefault(std::unique_ptr<Clock> clock) {
    return clock ? std::move(clock) : std::make_unique<SystemClock>();
}

UpdaterModel::Setup orDefault(std::optional<UpdaterModel::Setup> setup,
                              const Preferences& preferences,
                              std::function<void(const QString&)> revealFile) {
    if (setup) {
        return std::move(*setup);
    }
    UpdaterModel::Setup standard;
    standard.configuration = UpdaterModel::builtInConfiguration(preferences.filePath());
    standard.createUserDriver = [name = standard.configuration.applicationName] {
        return std::make_unique<StandardUserDriver>(name);
    };
    standard.reveal = std::move(revealFile);
    return standard;
}

std::unique_ptr<CompositorProbe> orDefault(std::unique_ptr<CompositorProbe> compositor) {
    return compositor ? std::move(compositor) : std::make_unique<FixedCompositorProbe>(false);
}

// Record icons are rendered for the sharpest screen, so they stay crisp wherever they show.
qreal sharpestPixelRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// The tour's switch on the same autostart entry as the General pane's.
class AutostartLaunchAtLogin final : public LaunchAtLogin {
public:
    bool isEnabled() const override { return manager_.isEnabled(); }
    std::optional<QString> enable() override {
        try {
            manager_.enable();
            return std::nullopt;
        } catch (const LoginItemError& error) {
            return error.description();
        }
    }

private:
    LoginItemManager manager_;
};

// Builds the tour's window (hidden) and runs the first-launch rule, which may schedule the tour.
std::unique_ptr<IntroductionWindowController> armIntroduction(
    Preferences& preferences, IntroductionWindowController::Setup setup) {
    if (!setup.launchAtLogin) {
        setup.launchAtLogin = [] { return std::make_unique<AutostartLaunchAtLogin>(); };
    }
    // Read before UpdaterModel starts, since starting sets the marker for the next launch.
    if (!setup.updaterLaunchedBefore) {
        setup.updaterLaunchedBefore = [path = preferences.filePath()] {
            return UpdaterSettings(path).hasLaunchedBefore();
        };
    }
    auto controller = std::make_unique<IntroductionWindowController>(preferences, std::move(setup));
    controller->showIfFirstLaunch();
    return controller;
}
}  // namespace

QuorvaneApp::QuorvaneApp(Parts parts, QObject* parent)
    : QObject(parent),
      preferences_(orDefault(std::move(parts.preferences))),
      clock_(orDefault(std::move(parts.clock))),
      compositor_(orDefault(std::move(parts.compositor))),
      introduction_(armIntroduction(*preferences_, std::move(parts.introduction))),
      workspace_(std::move(parts.workspace)),
      monitor_((Q_ASSERT(workspace_), std::make_unique<Monitor>(*workspace_, *preferences_, *clock_,
                                                                sharpestPixelRatio()))),
      updaterModel_(std::make_unique<UpdaterModel>(
          orDefault(std::move(parts.updater), *preferences_, std::move(parts.revealFile)),
          *clock_)),
      commands_(*preferences_, std::move(parts.terminate)) {
    if (qGuiApp) {
        const auto followScreens = [this] {
            monitor_->setRecordIconPixelRatio(sharpestPixelRatio());
        };
        connect(qGuiApp, &QGuiApplication::screenAdded, this, followScreens);
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, followScreens);
    }
    if (parts.statusItem) {
        statusItem_ = parts.statusItem(*this);
    }
    if (statusItem_) {
        barView_ = std::make_unique<BarView>(*monitor_, *preferences_, *statusItem_);
        connect(statusItem_.get(), &StatusItem::activated, this, &QuorvaneApp::togglePanel);
    }

    panelWindow_ = std::make_unique<PanelWindow>();
    panelWindow_->setClock(clock_.get());
    ContentView* content = createPanelContent();
    panelWindow_->setContent(content);
    panelWindow_->setPanelSize(contentSize(windowSize()));
    connect(content, &ContentView::panelSizeChanged, panelWindow_.get(),
            &PanelWindow::setPanelSize);
}

QuorvaneApp::~QuorvaneApp() {
    // The windows show views of the models this object owns.
    delete aboutWindow_.data();
    delete settingsWindow_.data();
}

void QuorvaneApp::togglePanel(const QPoint& clickPosition) {
    panelWindow_->toggle(clickPosition,
                         statusItem_ ? statusItem_->geometry() : std::optional<QRect>());
}

void QuorvaneApp::showPanel() {
    if (!panelWindow_->isVisible()) {
        togglePanel(QCursor::pos());
    }
}

ContentView* QuorvaneApp::createPanelContent() {
    auto* content = new ContentView(*monitor_, *preferences_, *clock_);
    PanelCommands panelCommands;
    panelCommands.dismissAbout = [this] { dismissWindow(QLatin1String(kAboutWindowId)); };
    panelCommands.closeSettingsWindow = [] { ApplicationCommands::closeSettingsWindow(); };
    panelCommands.openSettings = [this] { openWindow(QLatin1String(kSettingsWindowId)); };
    panelCommands.showAbout = [this] { openWindow(QLatin1String(kAboutWindowId)); };
    panelCommands.showIntroduction = [this] { introduction_->show(); };
    panelCommands.confirmQuit = [this] { commands_.confirmQuit(); };
    panelCommands.terminate = [this] { commands_.terminate(); };
    panelCommands.checkIfDue = [this] { updaterModel_->checkIfDue(); };
    panelCommands.checkForUpdates = [this] { updaterModel_->checkForUpdates(); };
    content->setCommands(panelCommands);
    content->setUpdateAvailable(updaterModel_->isUpdateAvailable());
    connect(updaterModel_.get(), &UpdaterModel::isUpdateAvailableChanged, content,
            &ContentView::setUpdateAvailable);
    content->setWindowTitle(BundleInfo::applicationName());
    return content;
}

WindowSize QuorvaneApp::windowSize() const {
    return preferences_->value(PreferenceKeys::windowSize);
}

void QuorvaneApp::setWindowSize(WindowSize size) {
    preferences_->setValue(PreferenceKeys::windowSize, size);
}

void QuorvaneApp::openWindow(const QString& id) {
    QPointer<QWidget>* slot = nullptr;
    if (id == QLatin1String(kAboutWindowId)) {
        slot = &aboutWindow_;
        if (!aboutWindow_) {
            aboutWindow_ = new AboutWindow(*workspace_);
            WindowPlacement::centreOnScreen(aboutWindow_);
        }
    } else if (id == QLatin1String(kSettingsWindowId)) {
        slot = &settingsWindow_;
        if (!settingsWindow_) {
            settingsWindow_ =
                new SettingsWindow(new SettingsView(*monitor_, *preferences_, settingsParts()));
            WindowPlacement::centreOnScreen(settingsWindow_);
        }
    } else {
        return;
    }
    QWidget* window = *slot;
    window->show();
    window->raise();
    // The window manager may refuse focus to a window the user did not click; that is its call.
    window->activateWindow();
}

SettingsView::Parts QuorvaneApp::settingsParts() {
    SettingsView::Parts parts;
    parts.updateContent = new UpdateView(*updaterModel_);
    parts.showIntroduction = [this] { introduction_->show(); };
    return parts;
}

void QuorvaneApp::dismissWindow(const QString& id) {
    if (QWidget* open = window(id)) {
        open->close();
    }
}

QWidget* QuorvaneApp::window(const QString& id) const {
    if (id == QLatin1String(kAboutWindowId)) {
        return aboutWindow_;
    }
    if (id == QLatin1String(kSettingsWindowId)) {
        return settingsWindow_;
    }
    return nullptr;
}
