#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Which icon theme the desktop uses, for a process whose Qt platform theme may know nothing of
// it (Qt without a desktop-specific platform plugin looks only in hicolor, where few
// application icons live). In order: the settings daemon's choice (XSETTINGS
// Net/IconThemeName), the GTK settings file (gtk-icon-theme-name in gtk-4.0 or gtk-3.0
// settings.ini, the user's first, then the system's), the theme Qt chose itself when it is not
// the bare hicolor, then the first installed common theme. A name counts only when that theme
// is installed in one of the search paths.
class IconThemeChoice {
public:
    // `searchPaths` are the folders icon themes live in (QIcon::themeSearchPaths()).
    explicit IconThemeChoice(QStringList searchPaths);

    QString choose(const std::optional<QString>& settingsDaemonTheme, const QString& qtTheme) const;

    bool isInstalled(const QString& theme) const;
    // gtk-icon-theme-name from the first GTK settings file that sets it.
    static std::optional<QString> gtkSettingsTheme();

    static const QStringList& commonThemes();

private:
    QStringList m_searchPaths;
};
