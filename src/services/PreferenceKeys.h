#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The one table of every persisted setting: its key, the type it must have, its default and,
// for enumerations, the exact raw values it accepts.
enum class PreferenceType { Bool, Double, Enum, Data };

struct PreferenceKey {
    QString name;
    PreferenceType type;
    QVariant defaultValue;     // invalid for keys that read as absent (data, the intro flag)
    QStringList rawValues;     // enumerations only
};

namespace PreferenceKeys {
extern const PreferenceKey iconFilter;           // "_iconFilter", enum, "Color"
extern const PreferenceKey iconFrame;            // "_iconFrame", enum, "square"
extern const PreferenceKey processType;          // "_processType", enum, "All"
extern const PreferenceKey showRegularAppsOnly;  // "_showRegularAppsOnly", bool, true
extern const PreferenceKey excludedProcesses;    // "_excludedProcesses", data, absent
extern const PreferenceKey menubarTitleWidth;    // "_menubarTitleWidth", double, 15.0
extern const PreferenceKey showMenubarTitle;     // "_showMenubarTitle", bool, true
extern const PreferenceKey warnBeforeQuit;       // "_warnBeforeQuit", bool, false
extern const PreferenceKey windowSize;           // "_windowSize", enum, "Medium"
extern const PreferenceKey hasSeenIntroduction;  // "_hasSeenIntroduction", bool, absent = false

const QList<PreferenceKey>& all();
}  // namespace PreferenceKeys
