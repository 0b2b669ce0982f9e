#pragma once

#include "updater/AppcastItem.h"

#include <QString>

#include <functional>

// Everything a user-initiated check shows, behind an interface so the updater's logic needs no
// widgets: the application gives the updater its standard dialogs, tests give it a recorder.
// Every call returns at once; answers come back through the callbacks.
class UserDriver {
public:
    enum class UpdateChoice { Download, SkipThisVersion, RemindMeLater };

    virtual ~UserDriver() = default;

    virtual void showUpToDate(const QString& currentVersion) = 0;
    virtual void showUpdateFound(const AppcastItem& item, const QString& currentVersion,
                                 std::function<void(UpdateChoice)> reply) = 0;
    // Called as bytes arrive (total -1 when unknown); cancel stops the download.
    virtual void showDownloadProgress(qint64 received, qint64 total,
                                      std::function<void()> cancel) = 0;
    virtual void showDownloaded(const QString& path) = 0;
    virtual void showError(const QString& message) = 0;
    // Closes whatever this driver shows for the check in progress.
    virtual void dismiss() = 0;
};
