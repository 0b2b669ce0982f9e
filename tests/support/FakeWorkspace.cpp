#include "FakeWorkspace.h"

#include <QPointer>
#include <QTimer>

FakeWorkspace::FakeWorkspace(QObject* parent) : Workspace(parent) {}

RunningApplication FakeWorkspace::application(qint32 pid,
                                              const std::optional<QString>& bundleIdentifier,
                                              const std::optional<QString>& localizedName,
                                              const std::optional<QDateTime>& launchDate,
                                              ActivationPolicy policy) {
    RunningApplication application;
    application.processIdentifier = pid;
    application.bundleIdentifier = bundleIdentifier;
    application.localizedName = localizedName;
    application.launchDate = launchDate;
    application.activationPolicy = policy;
    return application;
}

QList<RunningApplication> FakeWorkspace::runningApplications() const {
    return m_running;
}

std::optional<RunningApplication> FakeWorkspace::frontmostApplication() const {
    return m_frontmost;
}

void FakeWorkspace::openApplication(const QUrl& bundleURL, LaunchCompletion completion) {
    m_openedApplications.append(bundleURL);
    const std::optional<QString> error = m_openApplicationError;
    std::optional<RunningApplication> launched;
    if (!error) {
        const auto found = m_applicationsByBundleURL.constFind(bundleURL);
        if (found != m_applicationsByBundleURL.cend()) {
            launched = *found;
        }
    }
    // A real launch answers later, never from inside the call.
    QTimer::singleShot(0, this, [this, error, launched, completion = std::move(completion)] {
        if (launched) {
            launch(*launched);
        }
        if (completion) {
            completion(error);
        }
    });
}

bool FakeWorkspace::activateFileViewerSelecting(const QList<QUrl>& urls) {
    m_fileViewerSelections.append(urls);
    return m_activateFileViewerResult;
}

QIcon FakeWorkspace::iconForApplication(const QString& bundleIdentifier) const {
    m_iconRequests.append(bundleIdentifier);
    return m_icons.value(bundleIdentifier, m_genericIcon);
}

bool FakeWorkspace::openURL(const QUrl& url) {
    m_openedURLs.append(url);
    return m_openURLResult;
}

void FakeWorkspace::setRunningApplications(const QList<RunningApplication>& applications) {
    m_running = applications;
}

void FakeWorkspace::launch(const RunningApplication& application) {
    launch(QList<RunningApplication>{application});
}

void FakeWorkspace::launch(const QList<RunningApplication>& applications) {
    m_running.append(applications);
    announceList();
}

void FakeWorkspace::quit(qint32 pid) {
    removeProcess(pid);
    announceList();
}

void FakeWorkspace::replace(qint32 quitPid, const RunningApplication& launched) {
    removeProcess(quitPid);
    m_running.append(launched);
    announceList();
}

void FakeWorkspace::change(const RunningApplication& application) {
    for (RunningApplication& running : m_running) {
        if (running.processIdentifier == application.processIdentifier) {
            running = application;
        }
    }
    announceList();
}

void FakeWorkspace::removeProcess(qint32 pid) {
    m_running.removeIf(
        [pid](const RunningApplication& app) { return app.processIdentifier == pid; });
    if (m_frontmost && m_frontmost->processIdentifier == pid) {
        m_frontmost.reset();
    }
}

bool FakeWorkspace::activate(qint32 pid) {
    for (const RunningApplication& app : std::as_const(m_running)) {
        if (app.processIdentifier == pid) {
            m_frontmost = app;
            Q_EMIT applicationActivated(app);
            return true;
        }
    }
    return false;
}

void FakeWorkspace::announceActivation(const RunningApplication& application) {
    Q_EMIT applicationActivated(application);
}

void FakeWorkspace::setFrontmost(std::optional<qint32> pid) {
    m_frontmost.reset();
    if (!pid) {
        return;
    }
    for (const RunningApplication& app : std::as_const(m_running)) {
        if (app.processIdentifier == *pid) {
            m_frontmost = app;
            return;
        }
    }
}

void FakeWorkspace::setFrontmostApplication(const std::optional<RunningApplication>& application) {
    m_frontmost = application;
}

void FakeWorkspace::clearFrontmost() {
    m_frontmost.reset();
    Q_EMIT frontmostApplicationCleared();
}

void FakeWorkspace::setOpenApplicationError(const std::optional<QString>& error) {
    m_openApplicationError = error;
}

void FakeWorkspace::setApplicationForBundleURL(const QUrl& bundleURL,
                                               const RunningApplication& application) {
    m_applicationsByBundleURL.insert(bundleURL, application);
}

void FakeWorkspace::setActivateFileViewerResult(bool result) {
    m_activateFileViewerResult = result;
}

void FakeWorkspace::setOpenURLResult(bool result) {
    m_openURLResult = result;
}

void FakeWorkspace::setApplicationIcon(const QString& bundleIdentifier, const QIcon& icon) {
    m_icons.insert(bundleIdentifier, icon);
}

void FakeWorkspace::setGenericApplicationIcon(const QIcon& icon) {
    m_genericIcon = icon;
}

void FakeWorkspace::announceList() {
    Q_EMIT runningApplicationsChanged(m_running);
}
