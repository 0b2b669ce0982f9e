#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The updater's own settings, kept in the "Updater" group of the application's settings file:
// automatic checks (default on), automatic downloads (default off), the check interval in
// seconds (default one day), the last check, a skipped version, and the first-launch marker.
// Values of the wrong type read as their defaults; reading never writes; every write is synced
// at once.
class UpdaterSettings {
public:
    static constexpr double kDefaultCheckInterval = 86400;

    explicit UpdaterSettings(const QString& filePath);
    ~UpdaterSettings();

    bool automaticChecks() const;
    void setAutomaticChecks(bool on);
    bool automaticDownloads() const;
    void setAutomaticDownloads(bool on);
    // Seconds; only a finite, positive number is accepted.
    double checkInterval() const;
    void setCheckInterval(double seconds);
    std::optional<QDateTime> lastCheck() const;
    void setLastCheck(const QDateTime& when);
    QString skippedVersion() const;
    void setSkippedVersion(const QString& version);

    // Set each time the updater starts; true once it has run in an earlier start.
    bool hasLaunchedBefore() const;
    void markLaunched();

private:
    std::optional<bool> readBool(const QString& key) const;
    void write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
};
