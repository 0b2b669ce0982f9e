#pragma once

#include <QString>

#include <optional>

// One window as Quorvane's GNOME Shell extension reports it, checked: the extension runs inside
// GNOME Shell, but every text in it comes from the window's own client (its app id, class) or
// from a desktop entry, so each is bounded here and sanitised again where it is matched. It has
// no title: Quorvane names applications by their entries and classes, never by a window's title,
// so the extension does not hand titles (what a user reads, writes and browses) to anyone.
struct ShellWindow {
    // GNOME Shell's id of the window, never 0: unique for as long as the Shell runs.
    quint64 id = 0;
    // The desktop file ID without ".desktop" of the application GNOME Shell's window tracker
    // counts the window for; empty when it matched none.
    QString desktopId;
    // The client's process as the Shell knows it (from the socket for a Wayland client).
    std::optional<qint32> pid;
    // WM_CLASS (a Wayland client's app id is both).
    QString wmClass;
    QString wmClassInstance;
    bool skipTaskbar = false;
    bool normalOrDialog = true;

    // The D-Bus signature of GetApplications' reply: the applications, each its desktop file
    // ID with its windows (id, pid, WM class, WM class instance, skip taskbar, normal or dialog),
    // then the window with the focus (0 for none).
    static constexpr char kApplicationsSignature[] = "a(sa(tissbb))t";
    // Longer texts are cut here: a client sets its app id as long as it likes.
    static constexpr int kMaxTextLength = 1024;
    // The kernel's limit on process ids (PID_MAX_LIMIT on 64-bit systems).
    static constexpr qint32 kMaxPid = 4194304;

    // The window of one report's fields, or nothing when they are not one (id 0, a pid out of
    // range). A desktop file ID that is not one (the tracker's "window:N" for a window it matched
    // to nothing, a path) counts as none.
    static std::optional<ShellWindow> fromFields(const QString& desktopFileId, quint64 id,
                                                 qint32 pid, const QString& wmClass,
                                                 const QString& wmClassInstance, bool skipTaskbar,
                                                 bool normalOrDialog);
    // The desktop ID a desktop file ID names ("org.gnome.Nautilus.desktop" → org.gnome.Nautilus),
    // or empty when it is no desktop file ID.
    static QString desktopIdOf(const QString& desktopFileId);
};
