#include "services/PreferenceKeys.h"

namespace PreferenceKeys {
namespace {
using enum PreferenceType;
}

const PreferenceKey iconFilter{QStringLiteral("_iconFilter"), Enum, QStringLiteral("Color"),
                               {QStringLiteral("Color"), QStringLiteral("GrayScale"),
                                QStringLiteral("BlackAndWhite")}};
const PreferenceKey iconFrame{QStringLiteral("_iconFrame"), Enum, QStringLiteral("square"),
                              {QStringLiteral("none"), QStringLiteral("square")}};
const PreferenceKey processType{
    QStringLiteral("_processType"),
    Enum,
    QStringLiteral("All"),
    {QStringLiteral("All"), QStringLiteral("Running"), QStringLiteral("Stopped")}};
const PreferenceKey showRegularAppsOnly{QStringLiteral("_showRegularAppsOnly"), Bool, true, {}};
const PreferenceKey excludedProcesses{QStringLiteral("_excludedProcesses"), Data, QVariant(), {}};
const PreferenceKey menubarTitleWidth{QStringLiteral("_menubarTitleWidth"), Double, 15.0, {}};
const PreferenceKey showMenubarTitle{QStringLiteral("_showMenubarTitle"), Bool, true, {}};
const PreferenceKey warnBeforeQuit{QStringLiteral("_warnBeforeQuit"), Bool, false, {}};
const PreferenceKey windowSize{
    QStringLiteral("_windowSize"),
    Enum,
    QStringLiteral("Medium"),
    {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Big")}};
const PreferenceKey hasSeenIntroduction{QStringLiteral("_hasSeenIntroduction"), Bool, false, {}};

const QList<PreferenceKey>& all() {
    static const QList<PreferenceKey> keys{iconFilter,        iconFrame,        processType,
                                           showRegularAppsOnly, excludedProcesses,
                                           menubarTitleWidth, showMenubarTitle, warnBeforeQuit,
                                           windowSize,        hasSeenIntroduction};
    return keys;
}
}  // namespace PreferenceKeys
