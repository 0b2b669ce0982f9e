#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Enumerations that are stored or shown by a fixed text (their "raw value") specialise
// EnumRawValues<E> with `static const QList<std::pair<E, QString>>& cases()`, listing every case
// in declaration order. Raw values are case-sensitive.
template <typename E>
struct EnumRawValues;

template <typename E>
QString rawValue(E value) {
    for (const auto& [candidate, raw] : EnumRawValues<E>::cases()) {
        if (candidate == value) {
            return raw;
        }
    }
    return {};
}

template <typename E>
std::optional<E> fromRawValue(const QString& raw) {
    for (const auto& [candidate, text] : EnumRawValues<E>::cases()) {
        if (text == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

template <typename E>
QList<E> allCases() {
    QList<E> result;
    for (const auto& entry : EnumRawValues<E>::cases()) {
        result.append(entry.first);
    }
    return result;
}

template <typename E>
QStringList allRawValues() {
    QStringList result;
    for (const auto& entry : EnumRawValues<E>::cases()) {
        result.append(entry.second);
    }
    return result;
}
