#include "export/PersistManager.h"

#include "common/BundleInfo.h"
#include "export/ActivatedTimeFormatter.h"
#include "export/ExportWriter.h"
#include "services/Log.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace PersistManager {
namespace {

struct Record {
    QString name;
    QString activated;
    QString bundleIdentifier;
};

QList<Record> recordsOf(const QList<TrackedApp>& apps, const ActivatedTimeFormatter& formatter) {
    QList<Record> records;
    records.reserve(apps.size());
    for (const TrackedApp& app : apps) {
        records.append({app.name, formatter.format(app.startDate), app.bundleIdentifier});
    }
    return records;
}

// JSON laid out the way the history has always been written: one member per line, two spaces
// per level, " : " between name and value, and the solidus escaped. Appends `text` as a JSON
// string to `out`; false when it holds an unpaired surrogate.
bool appendJsonString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate()) {
            return false;
        }
        switch (c.unicode()) {
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '/':
                out += QLatin1String("\\/");
                break;
            case '\b':
                out += QLatin1String("\\b");
                break;
            case '\f':
                out += QLatin1String("\\f");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (c.unicode() < 0x20) {
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
        }
    }
    out += QLatin1Char('"');
    return true;
}

// Written into one string grown once: a long day's history is tens of thousands of members.
ExportData jsonData(const QList<Record>& records) {
    if (records.isEmpty()) {
        return {QByteArrayLiteral("[\n\n]"), {}};
    }
    QString text;
    text.reserve(records.size() * 192);
    text += QLatin1String("[\n");
    for (qsizetype index = 0; index < records.size(); ++index) {
        const Record& record = records.at(index);
        const std::pair<QLatin1String, const QString*> members[] = {
            {QLatin1String("Name"), &record.name},
            {QLatin1String("Activated"), &record.activated},
            {QLatin1String("Bundle Identifier"), &record.bundleIdentifier},
        };
        text += QLatin1String(index == 0 ? "  {\n" : ",\n  {\n");
        bool first = true;
        for (const auto& [key, value] : members) {
            text += QLatin1String(first ? "    \"" : ",\n    \"");
            text += key;
            text += QLatin1String("\" : ");
            first = false;
            if (!appendJsonString(text, *value)) {
                return {std::nullopt, QStringLiteral("The value of \"%1\" is not valid Unicode "
                                                     "(an unpaired surrogate)")
                                          .arg(key)};
            }
        }
        text += QLatin1String("\n  }");
    }
    text += QLatin1String("\n]");
    return {text.toUtf8(), {}};
}

// Grapheme boundaries of `text`, after its first cluster up to its end.
QList<qsizetype> graphemeEnds(const QString& text) {
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1) {
        ends.append(finder.position());
    }
    return ends;
}

// Thirty columns: longer names lose their tail to "…"; others are padded with spaces to 30
// UTF-16 units, cut first at the last whole character that fits when they are wider. The first
// character always stays whole, however many units it takes (a letter under a pile of combining
// accents), so no name comes out blank.
QString nameColumn(const QString& name) {
    constexpr qsizetype width = 30;
    const QList<qsizetype> ends = graphemeEnds(name);
    if (ends.size() > width) {
        return name.left(ends.at(width - 2)) + QChar(0x2026);
    }
    qsizetype fitting = ends.isEmpty() ? 0 : ends.constFirst();
    for (qsizetype end : ends) {
        if (end > width) {
            break;
        }
        fitting = end;
    }
    return name.left(fitting).leftJustified(width, QLatin1Char(' '));
}

ExportData textData(const QList<Record>& records) {
    QStringList lines;
    for (const Record& record : records) {
        lines.append(record.activated + QLatin1Char(' ') + nameColumn(record.name) +
                     QLatin1String("  ") + record.bundleIdentifier);
    }
    return {lines.join(QLatin1Char('\n')).toUtf8(), {}};
}

QString csvField(QString text) {
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

ExportData csvData(const QList<Record>& records) {
    QString text = QStringLiteral("Name,Activated,Bundle Identifier\n");
    for (const Record& record : records) {
        text += csvField(record.name) + QLatin1Char(',') + csvField(record.activated) +
                QLatin1Char(',') + csvField(record.bundleIdentifier) + QLatin1Char('\n');
    }
    return {text.toUtf8(), {}};
}

// XML 1.0 has no way to carry most C0 controls, U+FFFE, U+FFFF or a lone surrogate; a reader
// would reject the whole file, so they become U+FFFD.
QString xmlCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF ||
                   (u < 0x20 && u != '\t' && u != '\n' && u != '\r')) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

QString xmlEscaped(const QString& text) {
    QString out = xmlCharacters(text);
    // The ampersand goes first, so the entities added after it are not escaped twice.
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return out;
}

ExportData xmlData(const QList<Record>& records) {
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<processes>");
    for (const Record& record : records) {
        text += QLatin1String("\n\t<process>\n\t\t<name>") + xmlEscaped(record.name) +
                QLatin1String("</name>\n\t\t<activated>") + record.activated +
                QLatin1String("</activated>\n\t\t<bundleIdentifier>") +
                xmlEscaped(record.bundleIdentifier) +
                QLatin1String("</bundleIdentifier>\n\t</process>");
    }
    text += QLatin1String("\n</processes>");
    return {text.toUtf8(), {}};
}

}  // namespace

ExportData makeExportData(const QList<TrackedApp>& apps, ExportFormat format,
                          const ActivatedTimeFormatter& timeFormatter) {
    const QList<Record> records = recordsOf(apps, timeFormatter);
    switch (format) {
        case ExportFormat::Json:
            return jsonData(records);
        case ExportFormat::Text:
            return textData(records);
        case ExportFormat::Csv:
            return csvData(records);
        case ExportFormat::Xml:
            return xmlData(records);
    }
    return {std::nullopt, QStringLiteral("Unknown format")};
}

QString defaultFileName(const QDateTime& now, ExportFormat format) {
    return BundleInfo::applicationName() + QLatin1Char(' ') +
           now.toUTC().date().toString(Qt::ISODate) + QLatin1Char('.') + fileExtension(format);
}

bool saveExport(const QList<TrackedApp>& panelList, ExportFormat format, const QString& path,
                const ActivatedTimeFormatter& timeFormatter, QString* reason) {
    QList<TrackedApp> oldestFirst = panelList;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    const ExportData data = makeExportData(oldestFirst, format, timeFormatter);
    QString error = data.error;
    if (data.bytes) {
        // The panel runs on the UI thread: a pipe nobody reads is an error, not a wait.
        const std::optional<QString> writeError =
            ExportWriter::write(path, *data.bytes, ExportWriter::PipeWithoutReader::Fail);
        if (!writeError) {
            return true;
        }
        error = *writeError;
    }
    logError(QStringLiteral("Error saving %1: %2").arg(rawValue(format), error));
    if (reason != nullptr) {
        *reason = error;
    }
    return false;
}

}  // namespace PersistManager
