#pragma once

#include "platform/kde/KWinScript.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPoint>
#include <QRect>
#include <QString>

// Places this program's panel window on KWin's Wayland session, which gives a client no say in
// where its windows go: a small script of ours moves the window, found by its process and title,
// so that its top-left corner is where the panel belongs, at once when the window is there, else
// as soon as KWin shows it. Each placement takes the place of the one before.
class KWinPanelPlacement {
public:
    static constexpr char kScriptName[] = "quorvane-panel-placement";

    // `pid` is the process whose window is placed: this one, but for tests.
    explicit KWinPanelPlacement(const QDBusConnection& bus,
                                qint32 pid = qint32(QCoreApplication::applicationPid()));

    void place(const QString& title, const QRect& geometry);

    // The script's text; the title is written as a JSON string, so it cannot break out of it.
    static QString source(qint32 pid, const QString& title, const QPoint& topLeft);

private:
    KWinScript m_script;
    qint32 m_pid;
};
