#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The interface texts in the user's language. Quorvane's own translations are looked up in the
// installed folder beside the program first (so a distribution or a translator can replace
// them without a rebuild), then in the copy built into the program; Qt's own texts (dialog
// buttons, the file dialog) come from Qt's translations folder. A language without a
// translation of its own falls back to English, whose translation only supplies the plural
// forms of the texts that count something.
namespace Translations {
// <prefix>/share/quorvane/translations for a program installed as <prefix>/bin/quorvane.
QString installedFolder();
inline constexpr const char* kBuiltInFolder = ":/i18n";

// Loads and installs the translators into the application, which owns them. True when one of
// Quorvane's own translations was found (English included).
bool install(QCoreApplication& application, const QLocale& locale = QLocale());
}  // namespace Translations
