#pragma once

#include "platform/kde/KWinScript.h"
#include "platform/kde/KWinWindowReports.h"
#include "platform/linux/DesktopNotice.h"
#include "platform/linux/LinuxWorkspace.h"

#include <QDBusConnection>
#include <QHash>
#include <QTimer>

#include <chrono>
#include <optional>

// The workspace of a KDE Plasma Wayland session: KWin lists its windows to no other client, so
// Quorvane's own KWin script reports them (on start, then every addition, activation and
// removal) to a private object only KWin may call. Each window's pid is KWin's, from the
// kernel; its desktop file name, then its class, name its application through the shared Linux
// layer, as on X11. A list change is always published, whole, before the activation that needs
// it. When KWin leaves the bus its windows go with it; when it comes back the script is loaded
// again, as soon as KWin's scripting takes it. KWin can load a script and never run it: a script
// whose first report does not come soon after loading is loaded once more under another name,
// and when that does not report either, the user is told, once, that KDE's windows are not seen.
class KdeWorkspace : public LinuxWorkspace {
    Q_OBJECT

public:
    explicit KdeWorkspace(const QDBusConnection& bus, QObject* parent = nullptr);
    ~KdeWorkspace() override;

    // Whether KWin answers on this bus.
    static bool canTrack(const QDBusConnection& bus);
    // Whether KWin took the script and says it runs it (only its first report shows that it
    // really does); when it did not, `error()` says why.
    bool isTracking() const { return m_script->isRunning(); }
    QString error() const { return m_error; }

    std::optional<RunningApplication> frontmostApplication() const override;

    // A misbehaving KWin cannot make the list grow without end.
    static constexpr qsizetype kMaxWindows = 4096;
    // A KWin that comes back takes its name on the bus before its scripting is ready: the
    // script is offered again this often, this many times.
    static constexpr std::chrono::milliseconds kScriptRetryInterval{250};
    static constexpr int kScriptAttempts = 40;
    // How long a loaded script has to send its first report.
    static constexpr std::chrono::milliseconds kFirstReportTimeout{2000};
    // The name the script is loaded under again when it did not report under its first one.
    static constexpr char kReloadedWatcherName[] = "quorvane-windows-2";

private:
    void startScript();
    void refresh() override;
    void handleWindow(const KWinWindow& window);
    void handleActivated(const KWinWindow& window);
    void handleActivationCleared();
    void handleRemoved(const QString& id);
    void handleKWinChanged();
    void retryScript();
    void handleReady();
    // No first report in time: the script is loaded again under the other name, once; after
    // that the user is told.
    void handleNoFirstReport();
    // The first report of a newly loaded script is complete: KWin runs it, and every window
    // KWin had then, and the one in front, are known here (the list itself goes out with the
    // refresh already scheduled). Called once per loaded script.
    void handleFirstReport();
    // Says that KDE's windows are not seen and why, once per run.
    void tellWindowsUnseen(const QString& why);
    // An activation of a window whose application is not listed yet waits for a refresh,
    // unless `mayWait` is false.
    void handleActivation(bool mayWait = true);

    KWinWindowReports m_reports;
    QDBusConnection m_bus;
    // Made again under another name when it is reloaded.
    std::optional<KWinScript> m_script;
    QString m_error;
    QTimer m_scriptRetry;
    int m_scriptAttempts = 0;
    // Runs only while a loaded script's first report is awaited.
    QTimer m_firstReportDeadline;
    bool m_awaitingFirstReport = false;
    // Whether the script was reloaded under the other name since KWin last had it loaded fresh.
    bool m_reloaded = false;
    DesktopNotice m_windowsUnseen;

    // KWin's window ids → our window facts (whose ids are ours, counted from 1).
    QHash<QString, WindowFacts> m_windows;
    quint64 m_lastWindowNumber = 0;
    // The window KWin has in front, and the one whose application is announced as in front:
    // they differ while a new window's application is not listed yet, and for our own windows.
    quint64 m_activeWindow = 0;
    quint64 m_frontmostWindow = 0;
};
