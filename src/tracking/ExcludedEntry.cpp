#include "tracking/ExcludedEntry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QLatin1String kStableKeyMember("stableKey");
const QLatin1String kNameMember("name");
}  // namespace

QByteArray ExcludedEntry::encode(const QList<ExcludedEntry>& entries) {
    QJsonArray array;
    for (const ExcludedEntry& entry : entries) {
        array.append(QJsonObject{{kStableKeyMember, entry.stableKey}, {kNameMember, entry.name}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<ExcludedEntry::Decoded> ExcludedEntry::decode(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    Decoded decoded;
    const QJsonArray array = document.array();
    decoded.entries.reserve(array.size());
    for (const auto& value : array) {
        const QJsonObject object = value.toObject();
        const QJsonValue stableKey = object.value(kStableKeyMember);
        const QJsonValue name = object.value(kNameMember);
        if (!stableKey.isString() || !name.isString()) {
            ++decoded.unreadable;
            continue;
        }
        decoded.entries.append({stableKey.toString(), name.toString()});
    }
    return decoded;
}
