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
        : m_log(log), m_answer(answer) {}

    void showUpToDate(const QString&) override { ++m_log.upToDate; }
    void showUpdateFound(const AppcastItem& item, const QString&,
                         std::function<void(UpdateChoice)> reply) override {
        m_log.offered.append(item);
        if (m_answer) {
            reply(*m_answer);
        }
    }
    void showDownloadProgress(qint64 received, qint64, std::function<void()>) override {
        m_log.lastProgress = received;
    }
    void showDownloaded(const QString& path) override { m_log.downloaded.append(path); }
    void showError(const QString& message) override { m_log.errors.append(message); }
    void dismiss() override {}

private:
    Log& m_log;
    std::optional<UpdateChoice> m_answer;
};
