#pragma once

#include "platform/gnome/ShellExtensionReports.h"
#include "platform/linux/LinuxWorkspace.h"

#include <QDBusConnection>
#include <QHash>

// The applications of a GNOME Shell session as Quorvane's Shell extension reports them: each
// window's pid is the Shell's, from the kernel; the desktop entry GNOME's window tracker matched
// it to, then its WM class (a Wayland client's app id) name its application through the shared
// Linux layer, as on X11. A list change is always published, whole, before the activation that
// needs it. It tracks while the extension is there and has listed its windows; when the
// extension goes, its windows go with it.
class ShellExtensionWorkspace : public LinuxWorkspace {
    Q_OBJECT

public:
    explicit ShellExtensionWorkspace(const QDBusConnection& bus, QObject* parent = nullptr);
    ~ShellExtensionWorkspace() override;

    // Whether the extension runs in GNOME Shell (enabled, on this bus).
    bool isAvailable() const { return m_reports.isAvailable(); }
    // Whether GNOME Shell itself is on the bus.
    bool isShellOnBus() const { return m_reports.isShellOnBus(); }
    // Whether the list holds the extension's windows: it is there and has answered.
    bool isTracking() const { return m_tracking; }
    // Whether the extension is there and its first answer is on its way (not refused yet).
    bool isAwaitingAnswer() const { return isAvailable() && !m_tracking && !m_refused; }

    std::optional<RunningApplication> frontmostApplication() const override;

Q_SIGNALS:
    // Emitted after the list took in the extension's first answer (true), or when the extension
    // went (false), before the list without its windows; also (false) when its first answer was
    // refused.
    void trackingChanged(bool tracking);

private:
    void refresh() override;
    void handleWindows(const QList<ShellWindow>& windows, quint64 focusWindow);
    void handleFocus(quint64 window);
    void handleAvailability(bool available);
    void handleRefused();
    // An activation of a window whose application is not listed yet waits for a refresh,
    // unless `mayWait` is false.
    void handleActivation(bool mayWait = true);

    ShellExtensionReports m_reports;
    bool m_tracking = false;
    // The extension's first answer since it came was refused.
    bool m_refused = false;
    // The Shell's window ids → our window facts, under the same ids.
    QHash<quint64, WindowFacts> m_windows;
    // The window the Shell has in front, and the one whose application is announced as in front:
    // they differ while a new window's application is not listed yet, and for our own windows.
    quint64 m_activeWindow = 0;
    quint64 m_frontmostWindow = 0;
};
