#include "platform/linux/LinuxWorkspace.h"

#include <QCoreApplication>

#include <utility>

LinuxWorkspace::LinuxWorkspace(LinuxApplications::WindowIconReader readWindowIcon, QObject* parent)
    : Workspace(parent),
      m_applications(std::move(readWindowIcon)),
      m_refresh(kMinRefreshGap, [this] { refresh(); }) {
    connect(&m_applications, &LinuxApplications::applicationsChanged, this,
            &Workspace::runningApplicationsChanged);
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

void LinuxWorkspace::refreshApplications() {
    m_applications.rescan();
}

void LinuxWorkspace::scheduleRefresh() {
    m_refresh.request();
}

void LinuxWorkspace::refreshNow() {
    m_refresh.markRun();
    refresh();
}

bool LinuxWorkspace::isAnnounced(const std::optional<RunningApplication>& application,
                                 bool mayWait) {
    if (!application) {
        if (mayWait) {
            scheduleRefresh();
        }
        return false;
    }
    return application->processIdentifier != QCoreApplication::applicationPid();
}

void LinuxWorkspace::announceActivation(const RunningApplication& application) {
    if (m_activated && m_activated->processIdentifier == application.processIdentifier &&
        (application.processIdentifier >= 0 ||
         m_activated->bundleIdentifier == application.bundleIdentifier)) {
        return;
    }
    m_activated = application;
    Q_EMIT applicationActivated(application);
}
