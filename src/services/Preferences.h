#pragma once

#include "services/Setting.h"
#include "services/SettingNotifier.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The user's persisted settings: an INI file (default $XDG_CONFIG_HOME/quorvane/quorvane.conf)
// read and written through the typed keys of PreferenceKeys. Main thread only.
//
//   bool warn = preferences.value(PreferenceKeys::warnBeforeQuit);
//   preferences.setValue(PreferenceKeys::windowSize, WindowSize::Big);
//   preferences.onChange(PreferenceKeys::windowSize, this, [this] { resize(); });
//
// Reading is strict, because the file keeps text only and may have been edited by hand: a bool
// is exactly "true" or "false", a double a finite number, an enumeration exactly one of its raw
// values, data a byte array. Anything else reads as absent (value() gives the default). Reading
// never writes. Every write is synced at once and announced to the observers of that key, also
// when the value did not change, so every component bound to the key follows.
//
// A file that cannot be saved (read-only, its folder gone) is logged once with its path and the
// reason; the values still hold for this run. Before the first write over a file that could not
// be parsed, a copy of it is kept as "<file>.bad" and logged.
class Preferences : public QObject {
    Q_OBJECT

public:
    explicit Preferences(const QString& filePath = defaultFilePath(), QObject* parent = nullptr);
    ~Preferences() override;

    static QString defaultFilePath();
    QString filePath() const;

    // The stored value, or the key's default when none is stored or it does not read as T.
    template <SettingValue T>
    T value(const Setting<T>& key) const {
        return stored(key).value_or(key.defaultValue);
    }

    // The stored value; nullopt when absent or unreadable, for keys whose absence means something.
    template <SettingValue T>
    std::optional<T> stored(const Setting<T>& key) const {
        const QVariant text = m_settings->value(key.name);
        if constexpr (std::is_same_v<T, bool>) {
            return parseBool(text);
        } else if constexpr (std::is_same_v<T, double>) {
            return parseDouble(text);
        } else if constexpr (std::is_same_v<T, QByteArray>) {
            return parseData(text);
        } else {
            const std::optional<QString> raw = parseText(text);
            return raw ? fromRawValue<T>(*raw) : std::nullopt;
        }
    }

    // Writes and announces the value. A double that is not finite is refused: nothing is written
    // and nobody is told.
    template <SettingValue T>
    void setValue(const Setting<T>& key, const std::type_identity_t<T>& value) {
        if constexpr (std::is_same_v<T, double>) {
            if (!std::isfinite(value)) {
                return;
            }
        }
        if constexpr (RawValueEnum<T>) {
            store(key.name, rawValue(value));
        } else {
            store(key.name, value);
        }
    }

    // A bool setting takes a bool only: a number or a pointer would otherwise convert quietly.
    template <typename V>
    requires(!std::is_same_v<std::remove_cvref_t<V>, bool>) void setValue(const Setting<bool>& key,
                                                                          V&& value) = delete;

    // Calls `slot` (a functor, or a member of the context) after every write of `key`; the
    // connection ends with the context.
    template <SettingValue T, typename Receiver, typename Slot>
    QMetaObject::Connection onChange(const Setting<T>& key, const Receiver* context, Slot&& slot) {
        return connect(notifier(key), &SettingNotifier::changed, context, std::forward<Slot>(slot));
    }

    // The object announcing the writes of `key` (owned by the preferences), for QSignalSpy.
    template <SettingValue T>
    SettingNotifier* notifier(const Setting<T>& key) {
        return notifierNamed(key.name);
    }

private:
    static std::optional<bool> parseBool(const QVariant& stored);
    static std::optional<double> parseDouble(const QVariant& stored);
    static std::optional<QByteArray> parseData(const QVariant& stored);
    static std::optional<QString> parseText(const QVariant& stored);

    SettingNotifier* notifierNamed(const QString& name);
    void store(const QString& name, const QVariant& value);
    void keepUnparsedFile();
    static QString whyUnwritable(const QString& path);

    std::unique_ptr<QSettings> m_settings;
    // True unless the file failed to parse and its copy has not been made yet.
    bool m_unparsedFileKept = true;
    bool m_saveFailureLogged = false;
    QHash<QString, SettingNotifier*> m_notifiers;  // children of this object
};
