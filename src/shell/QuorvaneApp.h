#pragma once

#include "common/Clock.h"
#include "common/CompositorProbe.h"
#include "common/WindowSize.h"
#include "intro/IntroductionWindowController.h"
#include "services/Preferences.h"
#include "services/UpdaterModel.h"
#include "settings/SettingsView.h"
#include "shell/ApplicationCommands.h"
#include "shell/PanelWindow.h"
#include "shell/tray/StatusItem.h"
#include "tracking/Workspace.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BarView;
class ContentView;
class Monitor;
class QWidget;

// The application: owns the workspace, the preferences, the clock and the tracking model for the
// life of the process, shows the tray item with BarView as its label, and opens and dismisses
// its windows (the panel under the tray item, About, Settings) by identifier. The panel and the
// tray item have no taskbar entry; About and Settings are ordinary windows.
class QuorvaneApp : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kAboutWindowId = "about";
    static constexpr const char* kSettingsWindowId = "settings";

    // What the platform contributes. Only the workspace is required: without a tray item factory
    // nothing is shown in the tray.
    struct Parts {
        std::unique_ptr<Workspace> workspace;
        std::unique_ptr<Preferences> preferences;  // default: the user's settings file
        std::unique_ptr<Clock> clock;              // default: the system clock
        ApplicationCommands::Terminate terminate;  // default: leave the event loop
        std::function<std::unique_ptr<StatusItem>(QuorvaneApp& app)> statusItem;
        std::unique_ptr<CompositorProbe> compositor;  // default: none, so glass is opaque
        // Where the desktop panel that holds the tray is, when the platform can tell.
        std::function<std::optional<QRect>()> trayPanel;
        // Where the window system decides where windows go (Wayland): puts the panel where it
        // was placed. Default: the panel's own geometry is honoured.
        PanelWindow::Placer placePanel;
        // The tour's launch-at-login switch, the updater's first-launch marker and its timer.
        IntroductionWindowController::Setup introduction;
        // Shows a downloaded update in the file manager; default: nothing is shown.
        std::function<void(const QString& path)> revealFile;
        // default: the build's feed and key, the standard dialogs, revealFile
        std::optional<UpdaterModel::Setup> updater;
    };

    explicit QuorvaneApp(Parts parts, QObject* parent = nullptr);
    ~QuorvaneApp() override;

    Workspace& workspace() const { return *m_workspace; }
    Preferences& preferences() const { return *m_preferences; }
    const Clock& clock() const { return *m_clock; }
    // For the views that paint glass: whether a translucent background blends.
    const CompositorProbe& compositor() const { return *m_compositor; }
    Monitor& monitor() const { return *m_monitor; }
    UpdaterModel& updaterModel() const { return *m_updaterModel; }
    const ApplicationCommands& commands() const { return m_commands; }
    IntroductionWindowController& introduction() const { return *m_introduction; }
    StatusItem* statusItem() const { return m_statusItem.get(); }
    PanelWindow* panelWindow() const { return m_panelWindow.get(); }
    // The history panel's content, built now if the panel has not been opened yet.
    ContentView* panelContent() const;

    // A click on the tray item: opens the panel by it, or closes the open panel.
    void togglePanel(const QPoint& clickPosition);
    // Opens the panel unless it is open already, with no click to go by (a second start of the
    // application, `quorvane show`): by the tray item where its place is known, else where it
    // was last clicked, else in the work area's corner by the tray's panel.
    void showPanel();

    // A fresh history panel wired to this application's windows and commands; the caller owns
    // it.
    ContentView* createPanelContent();

    // The panel size setting; an unknown stored value reads as Medium.
    WindowSize windowSize() const;
    void setWindowSize(WindowSize size);

    // "about" or "settings": creates the window centred when it is not open, then raises it.
    void openWindow(const QString& id);
    // Closes the window as its close button would; nothing when it is not open.
    void dismissWindow(const QString& id);
    // The open window of that identifier, or null.
    QWidget* window(const QString& id) const;

private:
    QRect panelAnchor() const;
    // Where the tray is when nothing else tells: the end of its panel where trays sit.
    static QRect trayCorner(const std::optional<QRect>& trayPanel);
    void runStatusItemCommand(StatusItem::Command command);
    // What the settings window gets beyond the model: the Update tab's content and the tour.
    SettingsView::Parts settingsParts();

    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<CompositorProbe> m_compositor;
    // Before the models: the first-launch rule reads the updater's marker before it starts.
    std::unique_ptr<IntroductionWindowController> m_introduction;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<Monitor> m_monitor;
    std::unique_ptr<UpdaterModel> m_updaterModel;
    ApplicationCommands m_commands;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<BarView> m_barView;
    std::unique_ptr<PanelWindow> m_panelWindow;
    std::function<std::optional<QRect>()> m_trayPanel;
    std::optional<QRect> m_lastClick;
    QPointer<QWidget> m_aboutWindow;
    QPointer<QWidget> m_settingsWindow;
};
