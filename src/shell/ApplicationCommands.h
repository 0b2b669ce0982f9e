#pragma once

#include <functional>

class Preferences;
class QWidget;

// The application-wide commands the panel calls: closing the Settings window and quitting, with
// the confirmation the user may ask for. Termination goes through a replaceable action so that
// tests can see it happen without ending the test.
class ApplicationCommands {
public:
    using Terminate = std::function<void()>;

    // Preferences must outlive the commands. An empty terminate action ends the event loop.
    explicit ApplicationCommands(const Preferences& preferences, Terminate terminate = {});

    // Closes the Settings window as its close button would, if one is open.
    static void closeSettingsWindow();

    // Asks "Are you sure you want to quit?" and terminates when the user confirms.
    void confirmQuit(QWidget* parent = nullptr) const;

    // Terminates at once, or through confirmQuit while "_warnBeforeQuit" is on.
    void quit(QWidget* parent = nullptr) const;

    // Ends the application without asking.
    void terminate() const { m_terminate(); }

private:
    const Preferences& m_preferences;
    Terminate m_terminate;
};
