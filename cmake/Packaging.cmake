# `cpack -G DEB` in the build tree: a Debian package of what `cmake --install` installs, under
# /usr. dpkg-shlibdeps works out the libraries the program links; the rest of Depends is what Qt
# loads at run time, which no linker sees.
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "${QUORVANE_COPYRIGHT_HOLDER}")
string(REGEX REPLACE "^https://([^/?#]+).*" "\\1" website_host "${QUORVANE_WEBSITE_URL}")
set(QUORVANE_PACKAGE_MAINTAINER "${QUORVANE_COPYRIGHT_HOLDER} <packages@${website_host}>" CACHE STRING
    "Maintainer field of the Debian package: name <address>")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray utility that shows the app in front and today's history")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane sits in the system tray and shows the application in front. A click opens a panel
with every application you switched to today, newest on top, how long each has run and whether
it still runs. The history can be saved as JSON, plain text, CSV or XML, and read by scripts and
status bars through the quorvane command and D-Bus.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUORVANE_WEBSITE_URL}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The release build carries debug information; the package ships the program without it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${QUORVANE_BUILD_NUMBER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plugins: the SVG image and icon engines (libqt6svg6) for the icons, the xcb platform
# plugin (in libqt6gui6 on Debian 12), the TLS backend of the update check (libqt6network6,
# which brings libssl3), the Wayland platform plugin (qt6-wayland) for native Wayland sessions,
# and the SQLite driver (libqt6sql6-sqlite) of the crash journal.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, libqt6gui6, libqt6network6, qt6-wayland, libqt6sql6-sqlite")
# Native file dialogs and the desktop's look (through the portal or GTK), icons for the symbols
# the icon theme is asked for first, and Qt's own texts (dialog buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-xdgdesktopportal-platformtheme, xdg-desktop-portal, qt6-gtk-platformtheme, adwaita-icon-theme, qt6-translations-l10n")
# Tray hosts that draw the front application's name beside the icon (the Ayatana label) through
# the Ayatana application indicator service; other trays show it in the tooltip only (README).
# GNOME Shell has a tray only with the AppIndicator extension, which draws the label too.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "xfce4-indicator-plugin | mate-indicator-applet, ayatana-indicator-application, gnome-shell-extension-appindicator")

# `cmake --install` and cpack take what the build made and build nothing themselves: packaging
# reuses the build that the tests ran against (scripts/build.sh builds everything first), and a
# missing file is an error rather than a silent rebuild.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

include(CPack)
