#include "updater/UpdaterSettings.h"

#include <cmath>

namespace {
const QString kAutomaticChecks = QStringLiteral("Updater/automaticChecks");
const QString kAutomaticDownloads = QStringLiteral("Updater/automaticDownloads");
const QString kCheckInterval = QStringLiteral("Updater/checkInterval");
const QString kLastCheck = QStringLiteral("Updater/lastCheck");
const QString kSkippedVersion = QStringLiteral("Updater/skippedVersion");
const QString kHasLaunchedBefore = QStringLiteral("Updater/hasLaunchedBefore");
}  // namespace

UpdaterSettings::UpdaterSettings(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

UpdaterSettings::~UpdaterSettings() = default;

std::optional<bool> UpdaterSettings::readBool(const QString& key) const {
    // INI keeps text: only the two words a bool is written as count.
    const QString text = m_settings->value(key).toString();
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    return std::nullopt;
}

void UpdaterSettings::write(const QString& key, const QVariant& value) {
    m_settings->setValue(key, value);
    m_settings->sync();
}

bool UpdaterSettings::automaticChecks() const {
    return readBool(kAutomaticChecks).value_or(true);
}

void UpdaterSettings::setAutomaticChecks(bool on) {
    write(kAutomaticChecks, on);
}

bool UpdaterSettings::automaticDownloads() const {
    return readBool(kAutomaticDownloads).value_or(false);
}

void UpdaterSettings::setAutomaticDownloads(bool on) {
    write(kAutomaticDownloads, on);
}

double UpdaterSettings::checkInterval() const {
    bool ok = false;
    const double seconds = m_settings->value(kCheckInterval).toString().toDouble(&ok);
    return ok && std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultCheckInterval;
}

void UpdaterSettings::setCheckInterval(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) {
        write(kCheckInterval, seconds);
    }
}

std::optional<QDateTime> UpdaterSettings::lastCheck() const {
    const QDateTime when =
        QDateTime::fromString(m_settings->value(kLastCheck).toString(), Qt::ISODateWithMs);
    if (!when.isValid()) {
        return std::nullopt;
    }
    return when;
}

void UpdaterSettings::setLastCheck(const QDateTime& when) {
    write(kLastCheck, when.toUTC().toString(Qt::ISODateWithMs));
}

QString UpdaterSettings::skippedVersion() const {
    return m_settings->value(kSkippedVersion).toString();
}

void UpdaterSettings::setSkippedVersion(const QString& version) {
    write(kSkippedVersion, version);
}

bool UpdaterSettings::hasLaunchedBefore() const {
    return readBool(kHasLaunchedBefore).value_or(false);
}

void UpdaterSettings::markLaunched() {
    write(kHasLaunchedBefore, true);
}
