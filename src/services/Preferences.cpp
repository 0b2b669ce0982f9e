#include "services/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

Preferences::Preferences(const QString& filePath, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

Preferences::~Preferences() = default;

QString Preferences::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quorvane/quorvane.conf");
}

QString Preferences::filePath() const {
    return m_settings->fileName();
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
    SettingNotifier*& notifier = m_notifiers[name];
    if (!notifier) {
        notifier = new SettingNotifier(this);
    }
    return notifier;
}

void Preferences::store(const QString& name, const QVariant& value) {
    QDir().mkpath(QFileInfo(m_settings->fileName()).absolutePath());
    m_settings->setValue(name, value);
    m_settings->sync();
    if (SettingNotifier* notifier = m_notifiers.value(name)) {
        Q_EMIT notifier->changed();
    }
}
