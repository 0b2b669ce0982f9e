#pragma once

#include "common/RawValues.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <type_traits>

// An enumeration stored by its raw value: EnumRawValues<E> lists its cases, and that one table is
// how the value is written and read back.
template <typename T>
concept RawValueEnum = std::is_enum_v<T> && requires {
    EnumRawValues<T>::cases();
};

// What a setting can hold. The settings file keeps text only, so each type has one strict
// reading (see Preferences).
template <typename T>
concept SettingValue = std::same_as<T, bool> || std::same_as<T, double> ||
    std::same_as<T, QByteArray> || RawValueEnum<T>;

// One persisted setting: its key in the settings file and the value it reads as while nothing
// valid is stored. The type travels with the key, so reading or writing it as another type does
// not compile. Every key is defined once, in PreferenceKeys.
template <SettingValue T>
struct Setting {
    using ValueType = T;

    QString name;
    T defaultValue{};
};
