#pragma once

#include "tracking/RunningApplication.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The one door through which Quorvane learns about other applications and acts on them. The
// tracking model sees only this interface; each display system has its own implementation, and
// tests use a scripted fake. Everything happens on the main thread.
class Workspace : public QObject {
    Q_OBJECT

public:
    using LaunchCompletion = std::function<void(std::optional<QString> error)>;

    explicit Workspace(QObject* parent = nullptr) : QObject(parent) {}
    ~Workspace() override = default;

    // The current list; observers read it once when they start and then follow
    // runningApplicationsChanged, which always carries the whole new list.
    virtual QList<RunningApplication> runningApplications() const = 0;

    // The application that has the keyboard focus, if any. Briefly none between two windows;
    // none for good after frontmostApplicationCleared.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

    // Launches the application of a desktop entry (a bundle URL the workspace itself reported).
    // The completion runs later on the main thread: no error, or a description of the failure.
    // The history learns of the launch through runningApplicationsChanged.
    virtual void openApplication(const QUrl& bundleURL, LaunchCompletion completion) = 0;

    // Shows the items selected in the file manager. False when nothing could be shown.
    virtual bool activateFileViewerSelecting(const QList<QUrl>& urls) = 0;

    // The icon of the installed application with this bundle identifier, or the generic
    // application icon when none is installed.
    virtual QIcon iconForApplication(const QString& bundleIdentifier) const = 0;

    // Opens a web address in the default browser. False when no handler took it.
    virtual bool openURL(const QUrl& url) = 0;

    // Someone is about to read the list (the panel opens, a script asks): an application that
    // announced itself by no event (no window, no tray item) is found now, and listed when the
    // workspace's rules allow. The list follows through runningApplicationsChanged.
    virtual void refreshApplications() {}

Q_SIGNALS:
    // After every launch or quit: the whole new list.
    void runningApplicationsChanged(const QList<RunningApplication>& applications);
    // Each time an application becomes active. A list change the activation depends on is
    // always delivered before it.
    void applicationActivated(const RunningApplication& application);
    // The focus went to a window that belongs to no application the workspace can name (its
    // process is unknown, or is none of the user's applications): nothing is in front until the
    // next activation, which may be of the application that was in front before.
    void frontmostApplicationCleared();
};
