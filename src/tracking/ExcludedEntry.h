#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One process taken out of the visible history: its exclusion key and the name it had.
struct ExcludedEntry {
    QString stableKey;
    QString name;

    friend bool operator==(const ExcludedEntry&, const ExcludedEntry&) = default;

    // The stored form: a UTF-8 JSON array of {"stableKey", "name"} objects. Decoding fails
    // (nullopt) on anything that is not such an array.
    static QByteArray encode(const QList<ExcludedEntry>& entries);
    static std::optional<QList<ExcludedEntry>> decode(const QByteArray& json);
};
