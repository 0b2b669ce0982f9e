#include "services/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

Preferences::Preferences(const QString& filePath, QObject* parent)
    : QObject(parent), settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

Preferences::~Preferences() = default;

QString Preferences::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quorvane/quorvane.conf");
}

QString Preferences::filePath() const {
    return settings_->fileName();
}

// INI keeps text only: a stored bool arrives as "true"/"false", a number as its text.
std::optional<bool> Preferences::parseBool(const QVariant& stored) {
    if (stored.typeId() == QMetaType::Bool) {
        return stored.toBool();
    }
    const std::optional<QString> text = parseText(stored);
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    return std::nullopt;
}

std::optional<double> Preferences::parseDouble(const QVariant& stored) {
    bool ok = false;
    double value = 0;
    if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Int ||
        stored.typeId() == QMetaType::LongLong) {
        value = stored.toDouble(&ok);
    } else if (const std::optional<QString> text = parseText(stored)) {
        value = text->trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<QByteArray> Preferences::parseData(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return stored.toByteArray();
}

std::optional<QString> Preferences::parseText(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return stored.toString();
}

SettingNotifier* Preferences::notifierNamed(const QString& name) {
    SettingNotifier*& notifier = notifiers_[name];
    if (!notifier) {
        notifier = new SettingNotifier(this);
    }
    return notifier;
}

void Preferences::store(const QString& name, const QVariant& value) {
    QDir().mkpath(QFileInfo(settings_->fileName()).absolutePath());
    settings_->setValue(name, value);
    settings_->sync();
    if (SettingNotifier* notifier = notifiers_.value(name)) {
        Q_EMIT notifier->changed();
    }
}
