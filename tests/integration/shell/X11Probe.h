#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

// What the X server itself says, on a connection of the test's own: window ancestry, selection
// owners, screen contents. Independent of what Qt believes.
class X11Probe {
public:
    X11Probe();
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool isConnected() const;
    uint32_t selectionOwner(const char* selection) const;
    // Parents of window up to and including the root.
    QList<uint32_t> ancestors(uint32_t window) const;
    // Whether two windows were made by the same X client.
    bool sameClient(uint32_t first, uint32_t second) const;

private:
    struct xcb_connection_t* m_connection;
    uint32_t m_resourceMask = 0;
};

// Where a test's screenshot goes: beside its temporary folder, named after the test and `what`
// ("integration_shell_xfcetray-menu.png").
QString screenshotPath(const QString& what);

// The root window as the screen shows it, saved as PNG for a person to look at; the image
// itself is returned for checks.
QImage takeScreenshot(const QString& path);

// Pixels of exactly this colour within area of the image, as their bounding rectangle.
QRect areaOfColour(const QImage& image, const QRect& area, QRgb colour);

// Whether a visible window has exactly this title.
bool visibleWindowNamed(const QString& name);

// The first visible window that `xdotool search --onlyvisible` finds with these arguments
// ("--class", "tint2"), in root-window pixels.
std::optional<QRect> visibleWindowGeometry(const QStringList& search);

// Runs xdotool with the arguments; true when it succeeded.
bool xdotool(const QStringList& arguments);
