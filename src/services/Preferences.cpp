#include "services/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace {
// INI keeps text only: a stored bool arrives as "true"/"false", a number as its text.
std::optional<bool> parseBool(const QVariant& stored) {
    if (stored.typeId() == QMetaType::Bool) {
        return stored.toBool();
    }
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString text = stored.toString();
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    return std::nullopt;
}

std::optional<double> parseDouble(const QVariant& stored) {
    bool ok = false;
    double value = 0;
    if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Int ||
        stored.typeId() == QMetaType::LongLong) {
        value = stored.toDouble(&ok);
    } else if (stored.typeId() == QMetaType::QString) {
        value = stored.toString().trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}
}  // namespace

Preferences::Preferences(const QString& filePath, QObject* parent)
    : QObject(parent), settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

Preferences::~Preferences() = default;

QString Preferences::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quorvane/quorvane.conf");
}

QString Preferences::filePath() const { return settings_->fileName(); }

bool Preferences::boolValue(const PreferenceKey& key) const {
    return optionalBoolValue(key).value_or(key.defaultValue.toBool());
}

std::optional<bool> Preferences::optionalBoolValue(const PreferenceKey& key) const {
    const QVariant stored = settings_->value(key.name);
    return stored.isValid() ? parseBool(stored) : std::nullopt;
}

double Preferences::doubleValue(const PreferenceKey& key) const {
    const QVariant stored = settings_->value(key.name);
    return (stored.isValid() ? parseDouble(stored) : std::nullopt)
        .value_or(key.defaultValue.toDouble());
}

QString Preferences::enumRawValue(const PreferenceKey& key) const {
    const QVariant stored = settings_->value(key.name);
    if (stored.typeId() == QMetaType::QString && key.rawValues.contains(stored.toString())) {
        return stored.toString();
    }
    return key.defaultValue.toString();
}

std::optional<QByteArray> Preferences::dataValue(const PreferenceKey& key) const {
    const QVariant stored = settings_->value(key.name);
    if (stored.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return stored.toByteArray();
}

void Preferences::setBool(const PreferenceKey& key, bool value) { store(key, value); }

void Preferences::setDouble(const PreferenceKey& key, double value) {
    if (std::isfinite(value)) {
        store(key, value);
    }
}

void Preferences::setEnumRawValue(const PreferenceKey& key, const QString& raw) {
    if (key.rawValues.contains(raw)) {
        store(key, raw);
    }
}

void Preferences::setData(const PreferenceKey& key, const QByteArray& value) { store(key, value); }

void Preferences::store(const PreferenceKey& key, const QVariant& value) {
    QDir().mkpath(QFileInfo(settings_->fileName()).absolutePath());
    settings_->setValue(key.name, value);
    settings_->sync();
    Q_EMIT valueChanged(key.name);
}
