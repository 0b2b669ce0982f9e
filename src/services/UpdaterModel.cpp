#include "services/UpdaterModel.h"

#include "common/BundleInfo.h"
#include "common/Clock.h"
#include "services/Log.h"
#include "updater/UpdateSchedule.h"
#include "updater/UserDriver.h"

UpdaterModel::UpdaterModel(Setup setup, const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock) {
    std::unique_ptr<UserDriver> userDriver =
        setup.createUserDriver ? setup.createUserDriver() : nullptr;
    auto* updater = new Updater(std::move(setup.configuration), std::move(userDriver), this,
                                m_clock, std::move(setup.reveal), this);
    setCanCheckForUpdates(updater->canCheckForUpdates());
    connect(updater, &Updater::canCheckForUpdatesChanged, this,
            &UpdaterModel::setCanCheckForUpdates);
    if (const std::optional<QString> failure = updater->start()) {
        logError(QStringLiteral("Failed to start updater: ") + *failure);
    }
    m_updater = updater;
}

UpdaterModel::~UpdaterModel() = default;

Updater::Configuration UpdaterModel::builtInConfiguration(const QString& settingsFilePath) {
    Updater::Configuration configuration = Updater::Configuration::builtIn();
    configuration.currentVersion = BundleInfo::shortVersion();
    configuration.applicationName = BundleInfo::applicationName();
    configuration.desktopEntry = QLatin1String(BundleInfo::kIdentifier);
    configuration.settingsFilePath = settingsFilePath;
    return configuration;
}

void UpdaterModel::checkIfDue() {
    if (m_updater == nullptr || !m_updater->automaticallyChecksForUpdates()) {
        return;
    }
    if (UpdateSchedule::isDue(m_updater->lastUpdateCheckDate(), m_updater->updateCheckInterval(),
                              m_clock.now())) {
        m_updater->checkForUpdateInformation();
    }
}

void UpdaterModel::checkForUpdates() {
    if (m_updater != nullptr) {
        m_updater->checkForUpdates();
    }
}

void UpdaterModel::didFindValidUpdate(const AppcastItem& item) {
    logInfo(QStringLiteral("Update available: ") + item.version);
    setUpdateAvailable(true);
}

void UpdaterModel::didNotFindUpdate() {
    logInfo(QStringLiteral("No update found."));
    setUpdateAvailable(false);
}

void UpdaterModel::didFailCheck(const UpdateError& error) {
    Q_EMIT checkFailed(error.userMessage());
}

void UpdaterModel::setCanCheckForUpdates(bool canCheck) {
    if (canCheck != m_canCheckForUpdates) {
        m_canCheckForUpdates = canCheck;
        Q_EMIT canCheckForUpdatesChanged(canCheck);
    }
}

void UpdaterModel::setUpdateAvailable(bool available) {
    if (available != m_isUpdateAvailable) {
        m_isUpdateAvailable = available;
        Q_EMIT isUpdateAvailableChanged(available);
    }
}
