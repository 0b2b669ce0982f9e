#include "platform/linux/IconThemeChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

IconThemeChoice::IconThemeChoice(QStringList searchPaths) : m_searchPaths(std::move(searchPaths)) {}

const QStringList& IconThemeChoice::commonThemes() {
    static const QStringList themes{QStringLiteral("Adwaita"), QStringLiteral("breeze")};
    return themes;
}

bool IconThemeChoice::isInstalled(const QString& theme) const {
    // A name is a folder name, never a path.
    if (theme.isEmpty() || theme.contains(u'/') || theme == u"." || theme == u"..") {
        return false;
    }
    for (const QString& folder : m_searchPaths) {
        if (QFileInfo(folder + u'/' + theme + QStringLiteral("/index.theme")).isFile()) {
            return true;
        }
    }
    return false;
}

std::optional<QString> IconThemeChoice::gtkSettingsTheme() {
    QStringList folders{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    const QString systemFolders =
        qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders += systemFolders.split(u':', Qt::SkipEmptyParts);
    for (const QString& folder : std::as_const(folders)) {
        for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
            const QString path =
                folder + u'/' + QLatin1String(version) + QStringLiteral("/settings.ini");
            if (!QFileInfo(path).isFile()) {
                continue;
            }
            const QSettings settings(path, QSettings::IniFormat);
            const QString theme =
                settings.value(QStringLiteral("Settings/gtk-icon-theme-name")).toString().trimmed();
            if (!theme.isEmpty()) {
                return theme;
            }
        }
    }
    return std::nullopt;
}

QString IconThemeChoice::choose(const std::optional<QString>& settingsDaemonTheme,
                                const QString& qtTheme) const {
    if (settingsDaemonTheme && isInstalled(*settingsDaemonTheme)) {
        return *settingsDaemonTheme;
    }
    if (const auto gtkTheme = gtkSettingsTheme(); gtkTheme && isInstalled(*gtkTheme)) {
        return *gtkTheme;
    }
    if (qtTheme != u"hicolor" && isInstalled(qtTheme)) {
        return qtTheme;
    }
    for (const QString& theme : commonThemes()) {
        if (isInstalled(theme)) {
            return theme;
        }
    }
    return qtTheme;
}
