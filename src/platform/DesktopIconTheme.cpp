#include "platform/DesktopIconTheme.h"

#include "platform/linux/IconThemeChoice.h"
#include "platform/x11/XSettings.h"
#include "platform/x11/XcbConnection.h"

#include <QIcon>

void useDesktopIconTheme() {
    std::optional<QString> settingsDaemonTheme;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        XcbConnection connection;
        settingsDaemonTheme = XSettings::stringSetting(connection, "Net/IconThemeName");
    }
    const QString theme =
        IconThemeChoice(QIcon::themeSearchPaths()).choose(settingsDaemonTheme, QIcon::themeName());
    if (!theme.isEmpty() && theme != QIcon::themeName()) {
        QIcon::setThemeName(theme);
    }
}
