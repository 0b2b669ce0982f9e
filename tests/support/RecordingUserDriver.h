#pragma once

#include "updater/UserDriver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Stands in for the updater's dialogs: records what would be shown and answers an offered
// update with `answer` (or leaves it unanswered).
class RecordingUserDriver final : public UserDriver {
public:
    struct Log {
        int upToDate = 0;
        QList<AppcastItem> offered;
        QStringList errors;
        QStringList downloaded;
        qint64 lastProgress = -1;
    };

    explicit RecordingUserDriver(Log& log, std::optional<UpdateChoice> answer = std::nullopt)
        : log_(log), answer_(answer) {}

    void showUpToDate(const QString&) override { ++log_.upToDate; }
    void showUpdateFound(const AppcastItem& item, const QString&,
                         std::function<void(UpdateChoice)> reply) override {
        log_.offered.append(item);
        if (answer_) {
            reply(*answer_);
        }
    }
    void showDownloadProgress(qint64 received, qint64, std::function<void()>) override {
        log_.lastProgress = received;
    }
    void showDownloaded(const QString& path) override { log_.downloaded.append(path); }
    void showError(const QString& message) override { log_.errors.append(message); }
    void dismiss() override {}

private:
    Log& log_;
    std::optional<UpdateChoice> answer_;
};
