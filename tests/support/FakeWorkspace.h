#pragma once

#include "tracking/Workspace.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

// A scripted workspace for tests. Like the real ones, it emits the whole running list after
// every launch or quit, and an activation both makes the application frontmost and announces
// it. The outward calls (open, reveal, open URL) are recorded and answer what the test set.
class FakeWorkspace final : public Workspace {
    Q_OBJECT

public:
    explicit FakeWorkspace(QObject* parent = nullptr);

    // A running application with the fields most tests care about; the rest stay absent.
    static RunningApplication application(
        qint32 pid, const std::optional<QString>& bundleIdentifier,
        const std::optional<QString>& localizedName = std::nullopt,
        const std::optional<QDateTime>& launchDate = std::nullopt,
        ActivationPolicy policy = ActivationPolicy::Regular);

    // Workspace
    QList<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    void openApplication(const QUrl& bundleURL, LaunchCompletion completion) override;
    bool activateFileViewerSelecting(const QList<QUrl>& urls) override;
    QIcon iconForApplication(const QString& bundleIdentifier) const override;
    bool openURL(const QUrl& url) override;

    // Scripting the running list. setRunningApplications replaces the list silently (the state
    // before anyone observes); the others emit runningApplicationsChanged once per call.
    void setRunningApplications(const QList<RunningApplication>& applications);
    void launch(const RunningApplication& application);
    void launch(const QList<RunningApplication>& applications);
    // Removes every application with this pid; the frontmost one is then no longer frontmost.
    void quit(qint32 pid);
    // The same process, reported anew (its policy learnt from windows that came later).
    void change(const RunningApplication& application);
    // One change that removes and adds at once (a relaunch under a new pid, say).
    void replace(qint32 quitPid, const RunningApplication& launched);

    // Makes the running application with this pid frontmost and announces the activation.
    // Returns false (and changes nothing) when no running application has that pid.
    bool activate(qint32 pid);
    // Announces an activation of any application, running or not, without touching frontmost.
    void announceActivation(const RunningApplication& application);
    // Sets or clears the frontmost application silently.
    void setFrontmost(std::optional<qint32> pid);
    void setFrontmostApplication(const std::optional<RunningApplication>& application);
    // The focus went to a window of no application: nothing in front, and it is announced.
    void clearFrontmost();

    // Outward calls and their scripted answers.
    const QList<QUrl>& openedApplications() const { return m_openedApplications; }
    const QList<QList<QUrl>>& fileViewerSelections() const { return m_fileViewerSelections; }
    const QList<QUrl>& openedURLs() const { return m_openedURLs; }
    const QStringList& iconRequests() const { return m_iconRequests; }

    // The error openApplication reports (none: success). On success, an application registered
    // for the bundle URL is launched before the completion runs, as a real launch would be.
    void setOpenApplicationError(const std::optional<QString>& error);
    void setApplicationForBundleURL(const QUrl& bundleURL, const RunningApplication& application);
    void setActivateFileViewerResult(bool result);
    void setOpenURLResult(bool result);
    void setApplicationIcon(const QString& bundleIdentifier, const QIcon& icon);
    void setGenericApplicationIcon(const QIcon& icon);

private:
    void removeProcess(qint32 pid);
    void announceList();

    QList<RunningApplication> m_running;
    std::optional<RunningApplication> m_frontmost;
    QList<QUrl> m_openedApplications;
    QList<QList<QUrl>> m_fileViewerSelections;
    QList<QUrl> m_openedURLs;
    mutable QStringList m_iconRequests;
    std::optional<QString> m_openApplicationError;
    QHash<QUrl, RunningApplication> m_applicationsByBundleURL;
    bool m_activateFileViewerResult = true;
    bool m_openURLResult = true;
    QHash<QString, QIcon> m_icons;
    QIcon m_genericIcon;
};
