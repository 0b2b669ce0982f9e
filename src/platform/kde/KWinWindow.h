#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One window as Quorvane's KWin script reports it, checked: the script runs inside KWin, but
// every text in it comes from the window's own client (its app id, class, title), so each is
// bounded here and sanitised again where it is matched.
struct KWinWindow {
    // KWin's internal id of the window, "{uuid}": unique for as long as KWin runs.
    QString id;
    QString resourceClass;
    QString resourceName;
    QString caption;
    // The client's process as KWin knows it (from the socket for a Wayland client); none when
    // KWin does not know it.
    std::optional<qint32> pid;
    QString desktopFileName;
    bool skipTaskbar = false;

    // The D-Bus signature of a report: id, resource class, resource name, caption, pid, desktop
    // file name, skip taskbar.
    static constexpr char kSignature[] = "ssssisb";
    // Longer texts are cut here: a client sets its title and app id as long as it likes.
    static constexpr int kMaxTextLength = 1024;
    // The kernel's limit on process ids (PID_MAX_LIMIT on 64-bit systems).
    static constexpr qint32 kMaxPid = 4194304;

    // The window of a report's arguments, or nothing when they are not one: wrong count or
    // types, an id that is no KWin id, a pid out of range.
    static std::optional<KWinWindow> fromArguments(const QList<QVariant>& arguments);
    // Whether a text is shaped like KWin's window ids.
    static bool isWindowId(const QString& text);
};
