// Uses of the typed settings that must not compile. The file is built once with no misuse
// selected (with the libraries, so the file itself is sound), and once per QUORVANE_MISUSE by a
// test that expects the compiler to refuse exactly that line.
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"

#ifndef QUORVANE_MISUSE
#define QUORVANE_MISUSE 0
#endif

void useSettings(Preferences& preferences) {
    preferences.setValue(PreferenceKeys::warnBeforeQuit, true);
    preferences.setValue(PreferenceKeys::menubarTitleWidth, 12);
    preferences.setValue(PreferenceKeys::windowSize, WindowSize::Big);
#if QUORVANE_MISUSE == 1
    // An enumeration read as a bool.
    [[maybe_unused]] const bool big = preferences.value(PreferenceKeys::windowSize);
#elif QUORVANE_MISUSE == 2
    // An enumeration written as text that is not among its raw values.
    preferences.setValue(PreferenceKeys::windowSize, QStringLiteral("Huge"));
#elif QUORVANE_MISUSE == 3
    // One enumeration's key given another enumeration.
    preferences.setValue(PreferenceKeys::iconFrame, IconFilter::Color);
#elif QUORVANE_MISUSE == 4
    // A bool setting given a number.
    preferences.setValue(PreferenceKeys::showMenubarTitle, 15.0);
#elif QUORVANE_MISUSE == 5
    // A type the settings file has no strict reading for.
    [[maybe_unused]] const Setting<QString> name{QStringLiteral("_name"), {}};
#endif
}
