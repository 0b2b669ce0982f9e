#pragma once

#include "updater/Updater.h"
#include "updater/UpdaterDelegate.h"

#include <QObject>

#include <functional>
#include <memory>

class Clock;
class UserDriver;

// The application's connection to its updater: starts it once, publishes whether a check can
// start now and whether an update was found, hands the updater to the Update tab and the panel,
// and runs a silent check when the panel appears and a check is due. One instance, owned by
// QuorvaneApp for the life of the process. Main thread only.
class UpdaterModel : public QObject, public UpdaterDelegate {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY isUpdateAvailableChanged)

public:
    struct Setup {
        Updater::Configuration configuration;
        std::function<std::unique_ptr<UserDriver>()> createUserDriver;
        Updater::Reveal reveal;
    };

    UpdaterModel(Setup setup, const Clock& clock, QObject* parent = nullptr);
    ~UpdaterModel() override;

    // The build's feed and key with this application's name, version and settings file.
    static Updater::Configuration builtInConfiguration(const QString& settingsFilePath);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    bool isUpdateAvailable() const { return m_isUpdateAvailable; }
    // Null only while the model is being built.
    Updater* updater() const { return m_updater; }

    // The silent check, when automatic checks are on and no check happened within the
    // interval (a last check dated in the future counts as due).
    void checkIfDue();
    // A user-initiated check with the updater's dialogs.
    void checkForUpdates();

    void didFindValidUpdate(const AppcastItem& item) override;
    void didNotFindUpdate() override;
    void didFailCheck(const UpdateError& error) override;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
    void isUpdateAvailableChanged(bool available);
    // A check ended without an answer; the message is the sentence a user reads.
    void checkFailed(const QString& message);

private:
    void setCanCheckForUpdates(bool canCheck);
    void setUpdateAvailable(bool available);

    const Clock& m_clock;
    bool m_canCheckForUpdates = false;
    bool m_isUpdateAvailable = false;
    Updater* m_updater = nullptr;
};
