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

    // The stored form: a UTF-8 JSON array of {"stableKey", "name"} objects.
    static QByteArray encode(const QList<ExcludedEntry>& entries);

    struct Decoded {
        QList<ExcludedEntry> entries;  // every element that reads, in stored order
        qsizetype unreadable = 0;      // elements that are not such objects
    };
    // Nothing when the text is not a JSON array at all. A damaged element costs only itself.
    static std::optional<Decoded> decode(const QByteArray& json);
};
