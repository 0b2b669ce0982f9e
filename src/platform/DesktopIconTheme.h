#pragma once

// Makes Qt draw icons from the icon theme the desktop uses (see IconThemeChoice), asking the X
// settings daemon of the session's display when there is one. Called once at start, before
// anything draws an icon; hicolor stays Qt's fallback.
void useDesktopIconTheme();
