#pragma once

#include "updater/UserDriver.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The updater's own windows: ordinary, non-modal top-level dialogs, one at a time.
class StandardUserDriver final : public UserDriver {
    Q_DECLARE_TR_FUNCTIONS(StandardUserDriver)

public:
    explicit StandardUserDriver(QString applicationName);
    ~StandardUserDriver() override;

    void showUpToDate(const QString& currentVersion) override;
    void showUpdateFound(const AppcastItem& item, const QString& currentVersion,
                         std::function<void(UpdateChoice)> reply) override;
    void showDownloadProgress(qint64 received, qint64 total, std::function<void()> cancel) override;
    void showDownloaded(const QString& path) override;
    void showError(const QString& message) override;
    void dismiss() override;

    // The window shown now, if any (tests look at it).
    QWidget* currentWindow() const { return m_window; }

private:
    void present(QWidget* window);

    QString m_applicationName;
    QPointer<QWidget> m_window;
    QPointer<QProgressDialog> m_progress;
};
