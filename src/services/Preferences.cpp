#include "services/Preferences.h"

#include "services/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

Preferences::Preferences(const QString& filePath, QObject* parent)
    : QObject(parent),
      settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)),
      unparsedFileKept_(settings_->status() != QSettings::FormatError) {}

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

// QSettings rewrites a file it could not parse with only what it understood; what the user wrote
// there is kept next to it first, once.
void Preferences::keepUnparsedFile() {
    if (unparsedFileKept_) {
        return;
    }
    unparsedFileKept_ = true;
    const QString path = settings_->fileName();
    const QString copy = path + QStringLiteral(".bad");
    QFile::remove(copy);
    if (QFile::copy(path, copy)) {
        logError(
            QStringLiteral("Settings file %1 could not be read; it is kept as %2").arg(path, copy));
    } else {
        logError(
            QStringLiteral("Settings file %1 could not be read, nor copied to %2").arg(path, copy));
    }
}

// QSettings tells that a write failed but not why; the same write (a temporary file in the
// folder, renamed over the file) asked again gives the system's reason.
QString Preferences::whyUnwritable(const QString& path) {
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        return probe.errorString();
    }
    probe.cancelWriting();
    return QStringLiteral("unknown reason");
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
    keepUnparsedFile();
    settings_->setValue(name, value);
    settings_->sync();
    // The value stays in effect for this run either way; only keeping it failed.
    if (settings_->status() == QSettings::AccessError && !saveFailureLogged_) {
        saveFailureLogged_ = true;
        logError(QStringLiteral("Settings cannot be saved to %1: %2")
                     .arg(settings_->fileName(), whyUnwritable(settings_->fileName())));
    }
    if (SettingNotifier* notifier = notifiers_.value(name)) {
        Q_EMIT notifier->changed();
    }
}
