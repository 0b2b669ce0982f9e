#pragma once

#include "common/RawValues.h"
#include "services/PreferenceKeys.h"

#include <QByteArray>
#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The user's persisted settings: an INI file (default $XDG_CONFIG_HOME/quorvane/quorvane.conf)
// read through the typed table of PreferenceKeys. A stored value of the wrong type, a
// non-finite number or an unknown enumeration text reads as the key's default; reading never
// writes. Every write is synced at once and announced through valueChanged, so every component
// bound to the same key sees it. Main thread only.
class Preferences : public QObject {
    Q_OBJECT

public:
    explicit Preferences(const QString& filePath = defaultFilePath(), QObject* parent = nullptr);
    ~Preferences() override;

    static QString defaultFilePath();
    QString filePath() const;

    bool boolValue(const PreferenceKey& key) const;
    double doubleValue(const PreferenceKey& key) const;
    QString enumRawValue(const PreferenceKey& key) const;
    template <typename E>
    E enumValue(const PreferenceKey& key) const {
        return fromRawValue<E>(enumRawValue(key)).value_or(
            *fromRawValue<E>(key.defaultValue.toString()));
    }

    // Direct access, for keys with no default: absent is distinguished from present.
    std::optional<QByteArray> dataValue(const PreferenceKey& key) const;
    std::optional<bool> optionalBoolValue(const PreferenceKey& key) const;

    void setBool(const PreferenceKey& key, bool value);
    void setDouble(const PreferenceKey& key, double value);
    void setEnumRawValue(const PreferenceKey& key, const QString& raw);
    template <typename E>
    void setEnum(const PreferenceKey& key, E value) {
        setEnumRawValue(key, rawValue(value));
    }
    void setData(const PreferenceKey& key, const QByteArray& value);

Q_SIGNALS:
    void valueChanged(const QString& keyName);

private:
    void store(const PreferenceKey& key, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
};
