#pragma once

#include <functional>

// What the panel asks of the rest of the application. The shell fills these in; an empty one
// means the feature is not there (yet), and the panel shows no control that would pretend
// otherwise: without checkForUpdates there is no "Update available" button, without
// showIntroduction the "Show Introduction" item is disabled.
struct PanelCommands {
    std::function<void()> dismissAbout;         // close the About window if it is open
    std::function<void()> closeSettingsWindow;  // close the Settings window if it is open
    std::function<void()> openSettings;         // open (or raise) the Settings window
    std::function<void()> showAbout;            // activate and open the About window
    std::function<void()> showIntroduction;     // show the introduction tour
    std::function<void()> confirmQuit;          // ask, then quit if the user agrees
    std::function<void()> terminate;            // quit at once; QCoreApplication::quit when empty
    std::function<void()> checkIfDue;           // silent update check when one is due
    std::function<void()> checkForUpdates;      // user-initiated update check with its dialogs
    std::function<void()> showPanel;            // bring the panel back on screen
};
