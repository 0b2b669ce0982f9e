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
    return running_;
}

std::optional<RunningApplication> FakeWorkspace::frontmostApplication() const {
    return frontmost_;
}

void FakeWorkspace::openApplication(const QUrl& bundleURL, LaunchCompletion completion) {
    openedApplications_.append(bundleURL);
    const std::optional<QString> error = openApplicationError_;
    std::optional<RunningApplication> launched;
    if (!error) {
        const auto found = applicationsByBundleURL_.constFind(bundleURL);
        if (found != applicationsByBundleURL_.cend()) {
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
    fileViewerSelections_.append(urls);
    return activateFileViewerResult_;
}

QIcon FakeWorkspace::iconForApplication(const QString& bundleIdentifier) const {
    iconRequests_.append(bundleIdentifier);
    return icons_.value(bundleIdentifier, genericIcon_);
}

bool FakeWorkspace::openURL(const QUrl& url) {
    openedURLs_.append(url);
    return openURLResult_;
}

void FakeWorkspace::setRunningApplications(const QList<RunningApplication>& applications) {
    running_ = applications;
}

void FakeWorkspace::launch(const RunningApplication& application) {
    launch(QList<RunningApplication>{application});
}

void FakeWorkspace::launch(const QList<RunningApplication>& applications) {
    running_.append(applications);
    announceList();
}

void FakeWorkspace::quit(qint32 pid) {
    removeProcess(pid);
    announceList();
}

void FakeWorkspace::replace(qint32 quitPid, const RunningApplication& launched) {
    removeProcess(quitPid);
    running_.append(launched);
    announceList();
}

void FakeWorkspace::change(const RunningApplication& application) {
    for (RunningApplication& running : running_) {
        if (running.processIdentifier == application.processIdentifier) {
            running = application;
        }
    }
    announceList();
}

void FakeWorkspace::removeProcess(qint32 pid) {
    running_.removeIf(
        [pid](const RunningApplication& app) { return app.processIdentifier == pid; });
    if (frontmost_ && frontmost_->processIdentifier == pid) {
        frontmost_.reset();
    }
}

bool FakeWorkspace::activate(qint32 pid) {
    for (const RunningApplication& app : std::as_const(running_)) {
        if (app.processIdentifier == pid) {
            frontmost_ = app;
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
    frontmost_.reset();
    if (!pid) {
        return;
    }
    for (const RunningApplication& app : std::as_const(running_)) {
        if (app.processIdentifier == *pid) {
            frontmost_ = app;
            return;
        }
    }
}

void FakeWorkspace::setFrontmostApplication(const std::optional<RunningApplication>& application) {
    frontmost_ = application;
}

void FakeWorkspace::setOpenApplicationError(const std::optional<QString>& error) {
    openApplicationError_ = error;
}

void FakeWorkspace::setApplicationForBundleURL(const QUrl& bundleURL,
                                               const RunningApplication& application) {
    applicationsByBundleURL_.insert(bundleURL, application);
}

void FakeWorkspace::setActivateFileViewerResult(bool result) {
    activateFileViewerResult_ = result;
}

void FakeWorkspace::setOpenURLResult(bool result) {
    openURLResult_ = result;
}

void FakeWorkspace::setApplicationIcon(const QString& bundleIdentifier, const QIcon& icon) {
    icons_.insert(bundleIdentifier, icon);
}

void FakeWorkspace::setGenericApplicationIcon(const QIcon& icon) {
    genericIcon_ = icon;
}

void FakeWorkspace::announceList() {
    Q_EMIT runningApplicationsChanged(running_);
}
