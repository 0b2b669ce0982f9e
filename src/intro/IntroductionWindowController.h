#pragma once

#include "intro/LaunchAtLogin.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class IntroductionView;
class Preferences;

// Owns the one window of the introduction tour, decides at start whether the tour is due, and
// shows it on request. The window is built hidden when first asked for, so a start without the
// tour pays nothing for it; it is 580 wide, cannot be resized or minimised, and only hides when
// closed; every showing starts a fresh tour on its first page. One per process: the application
// owns it. Main thread only.
class IntroductionWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFirstLaunchDelay{1000};

    using Schedule = std::function<void(std::chrono::milliseconds delay, std::function<void()>)>;

    struct Setup {
        // A fresh launch-at-login switch for each tour; none leaves Turn On disabled.
        std::function<std::unique_ptr<LaunchAtLogin>()> launchAtLogin;
        // The updater's first-launch marker: true once the updater ran in an earlier start.
        // None counts as never.
        std::function<bool()> updaterLaunchedBefore;
        // Runs the task after the delay on the main thread; default: a precise timer on the
        // monotonic clock.
        Schedule schedule;
    };

    // Preferences must outlive the controller.
    IntroductionWindowController(Preferences& preferences, Setup setup, QObject* parent = nullptr);
    ~IntroductionWindowController() override;

    // The window, built hidden on the first call.
    QWidget* window();
    // The tour on show; none before the first showing.
    IntroductionView* view() const { return m_view; }

    // Installs a fresh tour on its first page, centres the window and brings it to the front.
    void show();
    // Closes the window, as its close button would.
    void close();

    // The first-launch rule: when the tour is due, shows it one second from now. Returns at once.
    void showIfFirstLaunch();
    // Whether the tour is due at this start. Marks it seen at once, before anything is shown,
    // and is true only when the updater has not run in an earlier start either, so users who
    // update from a version without the tour are not shown it.
    static bool shouldShowIntroduction(Preferences& preferences,
                                       const std::function<bool()>& updaterLaunchedBefore);

private:
    void installFreshView();

    Preferences& m_preferences;
    Setup m_setup;
    QPointer<QWidget> m_window;
    IntroductionView* m_view = nullptr;
};
