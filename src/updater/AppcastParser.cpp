#include "updater/AppcastParser.h"

#include <QXmlStreamReader>

namespace {
bool isSparkle(const QXmlStreamReader& reader) {
    return reader.namespaceUri() == QLatin1String(AppcastParser::kNamespace);
}

QString sparkleAttribute(const QXmlStreamAttributes& attributes, const char* name) {
    return attributes.value(QLatin1String(AppcastParser::kNamespace), QLatin1String(name))
        .toString()
        .trimmed();
}

void readEnclosure(const QXmlStreamAttributes& attributes, const QUrl& feedUrl, AppcastItem& item) {
    const QString url = attributes.value(QLatin1String("url")).toString().trimmed();
    if (!url.isEmpty()) {
        item.enclosureUrl = feedUrl.resolved(QUrl(url));
    }
    bool ok = false;
    const qint64 length = attributes.value(QLatin1String("length")).toLongLong(&ok);
    item.enclosureLength = ok && length >= 0 ? length : -1;
    const QString signature = sparkleAttribute(attributes, "edSignature");
    if (!signature.isEmpty()) {
        item.edSignature = signature;
    }
    const QString version = sparkleAttribute(attributes, "version");
    if (!version.isEmpty()) {
        item.version = version;
    }
    const QString shortVersion = sparkleAttribute(attributes, "shortVersionString");
    if (!shortVersion.isEmpty()) {
        item.shortVersionString = shortVersion;
    }
}

AppcastItem readItem(QXmlStreamReader& reader, const QUrl& feedUrl) {
    AppcastItem item;
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        if (name == QLatin1String("enclosure") && reader.namespaceUri().isEmpty()) {
            readEnclosure(reader.attributes(), feedUrl, item);
            reader.skipCurrentElement();
        } else if (name == QLatin1String("title") && reader.namespaceUri().isEmpty()) {
            item.title = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QLatin1String("description") && reader.namespaceUri().isEmpty()) {
            item.releaseNotes =
                reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (isSparkle(reader) && name == QLatin1String("version")) {
            item.version = reader.readElementText().trimmed();
        } else if (isSparkle(reader) && name == QLatin1String("shortVersionString")) {
            item.shortVersionString = reader.readElementText().trimmed();
        } else if (isSparkle(reader) && name == QLatin1String("releaseNotesLink")) {
            item.releaseNotesLink = feedUrl.resolved(QUrl(reader.readElementText().trimmed()));
        } else {
            reader.skipCurrentElement();
        }
    }
    return item;
}
}  // namespace

AppcastParser::Result AppcastParser::parse(const QByteArray& document, const QUrl& feedUrl) {
    Result result;
    QXmlStreamReader reader(document);
    // Entities are not expanded beyond XML's own, so a feed cannot blow up in memory.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("rss")) {
        result.error = reader.hasError() ? reader.errorString()
                                         : QStringLiteral("The document is not an RSS feed");
        return result;
    }
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("channel")) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("item") && reader.namespaceUri().isEmpty()) {
                AppcastItem item = readItem(reader, feedUrl);
                if (!item.version.isEmpty() && item.enclosureUrl.isValid()) {
                    result.items.append(std::move(item));
                }
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    if (reader.hasError()) {
        result.error = reader.errorString();
        result.items.clear();
    }
    return result;
}
