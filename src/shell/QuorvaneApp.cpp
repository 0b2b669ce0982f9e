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
#include "shell/PanelPlacement.h"
#include "shell/PanelWindow.h"
#include "shell/SettingsWindow.h"
#include "shell/tray/StatusItem.h"
#include "tracking/Monitor.h"
#include "tracking/Workspace.h"
#include "updater/StandardUserDriver.h"
#include "updater/UpdaterSettings.h"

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
    bool isEnabled() const override { return m_manager.isEnabled(); }
    std::optional<QString> enable() override {
        try {
            m_manager.enable();
            return std::nullopt;
        } catch (const LoginItemError& error) {
            return error.description();
        }
    }

private:
    LoginItemManager m_manager;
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
      m_preferences(orDefault(std::move(parts.preferences))),
      m_clock(orDefault(std::move(parts.clock))),
      m_compositor(orDefault(std::move(parts.compositor))),
      m_introduction(armIntroduction(*m_preferences, std::move(parts.introduction))),
      m_workspace(std::move(parts.workspace)),
      m_monitor((Q_ASSERT(m_workspace), std::make_unique<Monitor>(*m_workspace, *m_preferences,
                                                                  *m_clock, sharpestPixelRatio()))),
      m_updaterModel(std::make_unique<UpdaterModel>(
          orDefault(std::move(parts.updater), *m_preferences, std::move(parts.revealFile)),
          *m_clock)),
      m_commands(*m_preferences, std::move(parts.terminate)),
      m_trayPanel(std::move(parts.trayPanel)) {
    if (qGuiApp) {
        const auto followScreens = [this] {
            m_monitor->setRecordIconPixelRatio(sharpestPixelRatio());
        };
        connect(qGuiApp, &QGuiApplication::screenAdded, this, followScreens);
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, followScreens);
    }
    if (parts.statusItem) {
        m_statusItem = parts.statusItem(*this);
    }
    if (m_statusItem) {
        m_barView = std::make_unique<BarView>(*m_monitor, *m_preferences, *m_statusItem);
        connect(m_statusItem.get(), &StatusItem::activated, this, &QuorvaneApp::togglePanel);
        connect(m_statusItem.get(), &StatusItem::commandChosen, this,
                &QuorvaneApp::runStatusItemCommand);
    }

    m_panelWindow = std::make_unique<PanelWindow>();
    m_panelWindow->setTrayPanel(m_trayPanel);
    m_panelWindow->setPlacer(std::move(parts.placePanel));
    m_panelWindow->setClock(m_clock.get());
    m_panelWindow->setContentFactory([this] { return createPanelContent(); });
    m_panelWindow->setPanelSize(contentSize(windowSize()));
    // Once the content is made it resizes first and then tells the window.
    m_preferences->onChange(PreferenceKeys::windowSize, m_panelWindow.get(), [this] {
        if (!m_panelWindow->hasContent()) {
            m_panelWindow->setPanelSize(contentSize(windowSize()));
        }
    });
}

ContentView* QuorvaneApp::panelContent() const {
    return qobject_cast<ContentView*>(m_panelWindow->content());
}

QuorvaneApp::~QuorvaneApp() {
    // The windows show views of the models this object owns.
    delete m_aboutWindow.data();
    delete m_settingsWindow.data();
}

void QuorvaneApp::togglePanel(const QPoint& clickPosition) {
    const std::optional<QRect> item = m_statusItem ? m_statusItem->geometry() : std::nullopt;
    QPoint click = clickPosition;
    if (!item || !item->isValid()) {
        // A Wayland bar knows only its own surface's coordinates: a click it reports off the
        // band it holds says nothing of where the tray is, and the tray's corner is the place.
        if (const std::optional<QRect> trayPanel = m_trayPanel ? m_trayPanel() : std::nullopt;
            trayPanel && !trayPanel->contains(click)) {
            click = trayCorner(trayPanel).topLeft();
        }
    }
    m_lastClick = item && item->isValid() ? *item : QRect(click, QSize(1, 1));
    if (!m_panelWindow->isVisible()) {
        m_monitor->workspace().refreshApplications();
    }
    m_panelWindow->toggle(click, item);
}

void QuorvaneApp::runStatusItemCommand(StatusItem::Command command) {
    switch (command) {
        case StatusItem::Command::ShowHistory:
            showPanel();
            return;
        case StatusItem::Command::OpenSettings:
            openWindow(QLatin1String(kSettingsWindowId));
            return;
        case StatusItem::Command::Quit:
            // The question first only where the user asked for it.
            m_commands.quit();
            return;
    }
}

void QuorvaneApp::showPanel() {
    if (!m_panelWindow->isVisible()) {
        m_monitor->workspace().refreshApplications();
        m_panelWindow->showAt(panelAnchor());
    }
}

QRect QuorvaneApp::panelAnchor() const {
    const std::optional<QRect> trayPanel = m_trayPanel ? m_trayPanel() : std::nullopt;
    // An icon the tray has not embedded yet reports its own window's place, outside the panel.
    if (const std::optional<QRect> item = m_statusItem ? m_statusItem->geometry() : std::nullopt;
        item && item->isValid() && (!trayPanel || trayPanel->intersects(*item))) {
        return *item;
    }
    if (m_lastClick) {
        return *m_lastClick;
    }
    return trayCorner(trayPanel);
}

QRect QuorvaneApp::trayCorner(const std::optional<QRect>& trayPanel) {
    QScreen* screen = trayPanel ? QGuiApplication::screenAt(trayPanel->center()) : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return PanelPlacement::cornerAnchor(trayPanel, screen->geometry(), screen->availableGeometry());
}

ContentView* QuorvaneApp::createPanelContent() {
    auto* content = new ContentView(*m_monitor, *m_preferences, *m_clock);
    PanelCommands panelCommands;
    panelCommands.dismissAbout = [this] { dismissWindow(QLatin1String(kAboutWindowId)); };
    panelCommands.closeSettingsWindow = [] { ApplicationCommands::closeSettingsWindow(); };
    panelCommands.openSettings = [this] { openWindow(QLatin1String(kSettingsWindowId)); };
    panelCommands.showAbout = [this] { openWindow(QLatin1String(kAboutWindowId)); };
    panelCommands.showIntroduction = [this] { m_introduction->show(); };
    panelCommands.confirmQuit = [this] { m_commands.confirmQuit(); };
    panelCommands.terminate = [this] { m_commands.terminate(); };
    panelCommands.checkIfDue = [this] { m_updaterModel->checkIfDue(); };
    panelCommands.checkForUpdates = [this] { m_updaterModel->checkForUpdates(); };
    panelCommands.showPanel = [this] { showPanel(); };
    content->setCommands(panelCommands);
    content->setUpdateAvailable(m_updaterModel->isUpdateAvailable());
    connect(m_updaterModel.get(), &UpdaterModel::isUpdateAvailableChanged, content,
            &ContentView::setUpdateAvailable);
    content->setWindowTitle(BundleInfo::applicationName());
    connect(content, &ContentView::panelSizeChanged, m_panelWindow.get(),
            &PanelWindow::setPanelSize);
    return content;
}

WindowSize QuorvaneApp::windowSize() const {
    return m_preferences->value(PreferenceKeys::windowSize);
}

void QuorvaneApp::setWindowSize(WindowSize size) {
    m_preferences->setValue(PreferenceKeys::windowSize, size);
}

void QuorvaneApp::openWindow(const QString& id) {
    QPointer<QWidget>* slot = nullptr;
    if (id == QLatin1String(kAboutWindowId)) {
        slot = &m_aboutWindow;
        if (!m_aboutWindow) {
            m_aboutWindow = new AboutWindow(*m_workspace);
            WindowPlacement::centreOnScreen(m_aboutWindow);
        }
    } else if (id == QLatin1String(kSettingsWindowId)) {
        slot = &m_settingsWindow;
        if (!m_settingsWindow) {
            m_settingsWindow =
                new SettingsWindow(new SettingsView(*m_monitor, *m_preferences, settingsParts()));
            WindowPlacement::centreOnScreen(m_settingsWindow);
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
    parts.updateContent = new UpdateView(*m_updaterModel);
    parts.showIntroduction = [this] { m_introduction->show(); };
    return parts;
}

void QuorvaneApp::dismissWindow(const QString& id) {
    if (QWidget* open = window(id)) {
        open->close();
    }
}

QWidget* QuorvaneApp::window(const QString& id) const {
    if (id == QLatin1String(kAboutWindowId)) {
        return m_aboutWindow;
    }
    if (id == QLatin1String(kSettingsWindowId)) {
        return m_settingsWindow;
    }
    return nullptr;
}
