#pragma once

#include "common/WindowSize.h"
#include "services/Setting.h"
#include "tracking/DisplayOptions.h"

// Every persisted setting, once: its key in the settings file, its type and its default. The
// key names are those of the first release; existing files must keep reading the same.
namespace PreferenceKeys {
inline const Setting<IconFilter> iconFilter{QStringLiteral("_iconFilter"), IconFilter::Color};
inline const Setting<IconFrame> iconFrame{QStringLiteral("_iconFrame"), IconFrame::Square};
inline const Setting<ProcessType> processType{QStringLiteral("_processType"), ProcessType::All};
inline const Setting<bool> showRegularAppsOnly{QStringLiteral("_showRegularAppsOnly"), true};
// Absent until the first exclusion: read with Preferences::stored.
inline const Setting<QByteArray> excludedProcesses{QStringLiteral("_excludedProcesses"), {}};
inline const Setting<double> menubarTitleWidth{QStringLiteral("_menubarTitleWidth"), 15.0};
inline const Setting<bool> showMenubarTitle{QStringLiteral("_showMenubarTitle"), true};
inline const Setting<bool> warnBeforeQuit{QStringLiteral("_warnBeforeQuit"), false};
inline const Setting<WindowSize> windowSize{QStringLiteral("_windowSize"), WindowSize::Medium};
// Absent means the introduction was never shown.
inline const Setting<bool> hasSeenIntroduction{QStringLiteral("_hasSeenIntroduction"), false};
}  // namespace PreferenceKeys
