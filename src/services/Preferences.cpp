#include "services/Preferences.h"

#include "services/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

Preferences::Preferences(const QString& filePath, QObject* parent)
    : QObject(parent),
      m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)),
      m_unparsedFileKept(m_settings->status() != QSettings::FormatError) {}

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

// QSettings rewrites a file it could not parse with only what it understood; what the user wrote
// there is kept next to it first, once.
void Preferences::keepUnparsedFile() {
    if (m_unparsedFileKept) {
        return;
    }
    m_unparsedFileKept = true;
    const QString path = m_settings->fileName();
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
    SettingNotifier*& notifier = m_notifiers[name];
    if (!notifier) {
        notifier = new SettingNotifier(this);
    }
    return notifier;
}

void Preferences::store(const QString& name, const QVariant& value) {
    QDir().mkpath(QFileInfo(m_settings->fileName()).absolutePath());
    keepUnparsedFile();
    m_settings->setValue(name, value);
    m_settings->sync();
    // The value stays in effect for this run either way; only keeping it failed.
    if (m_settings->status() == QSettings::AccessError && !m_saveFailureLogged) {
        m_saveFailureLogged = true;
        logError(QStringLiteral("Settings cannot be saved to %1: %2")
                     .arg(m_settings->fileName(), whyUnwritable(m_settings->fileName())));
    }
    if (SettingNotifier* notifier = m_notifiers.value(name)) {
        Q_EMIT notifier->changed();
    }
}
