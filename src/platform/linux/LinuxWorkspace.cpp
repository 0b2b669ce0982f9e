#include "platform/linux/LinuxWorkspace.h"

#include <algorithm>

LinuxWorkspace::LinuxWorkspace(LinuxApplications::WindowIconReader readWindowIcon, QObject* parent)
    : Workspace(parent), m_applications(std::move(readWindowIcon)) {
    connect(&m_applications, &LinuxApplications::applicationsChanged, this,
            &Workspace::runningApplicationsChanged);
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &LinuxWorkspace::refreshNow);
}

LinuxWorkspace::~LinuxWorkspace() = default;

QList<RunningApplication> LinuxWorkspace::runningApplications() const {
    return m_applications.applications();
}

void LinuxWorkspace::openApplication(const QUrl& bundleURL, LaunchCompletion completion) {
    m_applications.launch(bundleURL, std::move(completion));
}

bool LinuxWorkspace::activateFileViewerSelecting(const QList<QUrl>& urls) {
    return m_applications.reveal(urls);
}

QIcon LinuxWorkspace::iconForApplication(const QString& bundleIdentifier) const {
    return m_applications.iconForApplication(bundleIdentifier);
}

bool LinuxWorkspace::openURL(const QUrl& url) {
    return m_applications.openURL(url);
}

void LinuxWorkspace::scheduleRefresh() {
    if (m_refreshTimer.isActive()) {
        return;
    }
    const qint64 gap = kMinRefreshGap.count();
    const qint64 since = m_sinceRefresh.isValid() ? m_sinceRefresh.elapsed() : gap;
    m_refreshTimer.start(int(std::clamp<qint64>(gap - since, 0, gap)));
}

void LinuxWorkspace::refreshNow() {
    m_refreshTimer.stop();
    m_sinceRefresh.start();
    refresh();
}
