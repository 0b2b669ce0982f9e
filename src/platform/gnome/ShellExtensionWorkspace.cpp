#include "platform/gnome/ShellExtensionWorkspace.h"

#include <algorithm>

namespace {
std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

WindowFacts factsOf(const ShellWindow& window) {
    WindowFacts facts;
    facts.id = window.id;
    facts.pid = window.pid;
    // GNOME's own match (the entry its dash shows the window under) goes first.
    facts.desktopFile = unlessEmpty(window.desktopId);
    facts.instanceName = unlessEmpty(window.wmClassInstance);
    facts.className = unlessEmpty(window.wmClass);
    facts.normalOrDialog = window.normalOrDialog;
    facts.skipTaskbar = window.skipTaskbar;
    return facts;
}
}  // namespace

ShellExtensionWorkspace::ShellExtensionWorkspace(const QDBusConnection& bus, QObject* parent)
    : LinuxWorkspace({}, parent), m_reports(bus) {
    connect(&m_reports, &ShellExtensionReports::windowsChanged, this,
            &ShellExtensionWorkspace::handleWindows);
    connect(&m_reports, &ShellExtensionReports::focusChanged, this,
            &ShellExtensionWorkspace::handleFocus);
    connect(&m_reports, &ShellExtensionReports::availabilityChanged, this,
            &ShellExtensionWorkspace::handleAvailability);
    connect(&m_reports, &ShellExtensionReports::windowsRefused, this,
            &ShellExtensionWorkspace::handleRefused);
    // Until the extension's first list is in, a process would be named by its program alone.
    applications().expectWindowReport();
    // Nobody listens yet: the processes are only taken note of; the windows follow.
    refresh();
}

ShellExtensionWorkspace::~ShellExtensionWorkspace() = default;

std::optional<RunningApplication> ShellExtensionWorkspace::frontmostApplication() const {
    if (m_frontmostWindow == 0) {
        return std::nullopt;
    }
    return applications().applicationOfWindow(m_frontmostWindow);
}

void ShellExtensionWorkspace::refresh() {
    QList<WindowFacts> windows = m_windows.values();
    std::sort(windows.begin(), windows.end(),
              [](const WindowFacts& a, const WindowFacts& b) { return a.id < b.id; });
    applications().setWindows(windows);
    applications().rescan();
    handleActivation(false);
}

void ShellExtensionWorkspace::handleWindows(const QList<ShellWindow>& windows,
                                            quint64 focusWindow) {
    m_windows.clear();
    for (const ShellWindow& window : windows) {
        m_windows.insert(window.id, factsOf(window));
    }
    if (!m_windows.contains(m_frontmostWindow)) {
        m_frontmostWindow = 0;
    }
    m_activeWindow = focusWindow;
    if (m_tracking) {
        scheduleRefresh();
        return;
    }
    // The first answer: the list is whole before anyone is told that it tracks.
    m_tracking = true;
    m_refused = false;
    applications().windowsReported();
    refreshNow();
    Q_EMIT trackingChanged(true);
}

void ShellExtensionWorkspace::handleFocus(quint64 window) {
    m_activeWindow = window;
    if (window == 0) {
        // Between two windows, or the focus in the Shell itself: nothing is in front.
        m_frontmostWindow = 0;
        return;
    }
    handleActivation();
}

void ShellExtensionWorkspace::handleActivation(bool mayWait) {
    if (m_activeWindow == 0 || !m_tracking) {
        return;
    }
    if (!m_windows.contains(m_activeWindow)) {
        // A window the list does not have yet: the extension said so just before, and the list
        // it sends next has it.
        if (mayWait) {
            m_reports.requestWindows();
        }
        return;
    }
    const auto application = applications().applicationOfWindow(m_activeWindow);
    if (!isAnnounced(application, mayWait)) {
        return;
    }
    m_frontmostWindow = m_activeWindow;
    announceActivation(*application);
}

void ShellExtensionWorkspace::handleRefused() {
    // A list refused once it tracks changes nothing: the last one holds until the next.
    if (m_tracking || m_refused) {
        return;
    }
    m_refused = true;
    // Xwayland's windows take over; what this source lists no longer waits for the extension.
    applications().windowsReported();
    Q_EMIT trackingChanged(false);
}

void ShellExtensionWorkspace::handleAvailability(bool available) {
    m_refused = false;
    if (!available) {
        applications().windowsReported();
    }
    if (available || !m_tracking) {
        // Tracking starts with the extension's first list.
        return;
    }
    m_tracking = false;
    m_windows.clear();
    m_activeWindow = 0;
    m_frontmostWindow = 0;
    // Said first, so that a source taking over publishes its list instead of this one's.
    Q_EMIT trackingChanged(false);
    refreshNow();
}
