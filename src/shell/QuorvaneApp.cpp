#include "shell/QuorvaneApp.h"

#include "common/BundleInfo.h"
#include "common/Clock.h"
#include "panel/ContentView.h"
#include "panel/PanelCommands.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "shell/AboutWindow.h"
#include "shell/BarView.h"
#include "shell/BasicSettingsView.h"
#include "shell/PanelPlacement.h"
#include "shell/PanelWindow.h"
#include "shell/SettingsWindow.h"
#include "shell/tray/StatusItem.h"
#include "tracking/Monitor.h"
#include "tracking/Workspace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {
std::unique_ptr<Preferences> orDefault(std::unique_ptr<Preferences> preferences) {
    return preferences ? std::move(preferences) : std::make_unique<Preferences>();
}

std::unique_ptr<Clock> orDefault(std::unique_ptr<Clock> clock) {
    return clock ? std::move(clock) : std::make_unique<SystemClock>();
}

std::unique_ptr<CompositorProbe> orDefault(std::unique_ptr<CompositorProbe> compositor) {
    return compositor ? std::move(compositor) : std::make_unique<FixedCompositorProbe>(false);
}

// Record icons are rendered for the sharpest screen, so they stay crisp wherever they show.
qreal sharpestPixelRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Centred on the screen the user is working on: the one under the cursor.
void centreOnScreen(QWidget* window) {
    window->adjustSize();
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                                screen->availableGeometry()));
    }
}
}  // namespace

QuorvaneApp::QuorvaneApp(Parts parts, QObject* parent)
    : QObject(parent),
      preferences_(orDefault(std::move(parts.preferences))),
      clock_(orDefault(std::move(parts.clock))),
      compositor_(orDefault(std::move(parts.compositor))),
      workspace_(std::move(parts.workspace)),
      monitor_((Q_ASSERT(workspace_), std::make_unique<Monitor>(*workspace_, *preferences_, *clock_,
                                                                sharpestPixelRatio()))),
      commands_(*preferences_, std::move(parts.terminate)),
      trayPanel_(std::move(parts.trayPanel)) {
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
    const std::optional<QRect> item = statusItem_ ? statusItem_->geometry() : std::nullopt;
    lastClick_ = item && item->isValid() ? *item : QRect(clickPosition, QSize(1, 1));
    panelWindow_->toggle(clickPosition, item);
}

void QuorvaneApp::showPanel() {
    if (!panelWindow_->isVisible()) {
        panelWindow_->showAt(panelAnchor());
    }
}

QRect QuorvaneApp::panelAnchor() const {
    if (const std::optional<QRect> item = statusItem_ ? statusItem_->geometry() : std::nullopt;
        item && item->isValid()) {
        return *item;
    }
    if (lastClick_) {
        return *lastClick_;
    }
    const std::optional<QRect> trayPanel = trayPanel_ ? trayPanel_() : std::nullopt;
    QScreen* screen = trayPanel ? QGuiApplication::screenAt(trayPanel->center()) : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return PanelPlacement::cornerAnchor(trayPanel, screen->geometry(), screen->availableGeometry());
}

ContentView* QuorvaneApp::createPanelContent() {
    auto* content = new ContentView(*monitor_, *preferences_, *clock_);
    PanelCommands panelCommands;
    panelCommands.dismissAbout = [this] { dismissWindow(QLatin1String(kAboutWindowId)); };
    panelCommands.closeSettingsWindow = [] { ApplicationCommands::closeSettingsWindow(); };
    panelCommands.openSettings = [this] { openWindow(QLatin1String(kSettingsWindowId)); };
    panelCommands.showAbout = [this] { openWindow(QLatin1String(kAboutWindowId)); };
    panelCommands.confirmQuit = [this] { commands_.confirmQuit(); };
    panelCommands.terminate = [this] { commands_.terminate(); };
    content->setCommands(panelCommands);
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
            aboutWindow_ = new AboutWindow;
            centreOnScreen(aboutWindow_);
        }
    } else if (id == QLatin1String(kSettingsWindowId)) {
        slot = &settingsWindow_;
        if (!settingsWindow_) {
            settingsWindow_ = new SettingsWindow(new BasicSettingsView(*preferences_));
            centreOnScreen(settingsWindow_);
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
