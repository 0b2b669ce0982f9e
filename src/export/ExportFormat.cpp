#include "export/ExportFormat.h"

QString fileExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::Json:
            return QStringLiteral("json");
        case ExportFormat::Text:
            return QStringLiteral("txt");
        case ExportFormat::Csv:
            return QStringLiteral("csv");
        case ExportFormat::Xml:
            return QStringLiteral("xml");
    }
    return {};
}

QString withFileExtension(const QString& path, ExportFormat format) {
    const QString extension = fileExtension(format);
    if (path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) {
        return path;
    }
    // A name typed with a dot but nothing after it gets the extension, not a second dot.
    return path + (path.endsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension);
}

QString mimeTypeName(ExportFormat format) {
    switch (format) {
        case ExportFormat::Json:
            return QStringLiteral("application/json");
        case ExportFormat::Text:
            return QStringLiteral("text/plain");
        case ExportFormat::Csv:
            return QStringLiteral("text/csv");
        case ExportFormat::Xml:
            return QStringLiteral("application/xml");
    }
    return {};
}

const QList<std::pair<ExportFormat, QString>>& EnumRawValues<ExportFormat>::cases() {
    static const QList<std::pair<ExportFormat, QString>> cases{
        {ExportFormat::Json, QStringLiteral("JSON")},
        {ExportFormat::Text, QStringLiteral("Text")},
        {ExportFormat::Csv, QStringLiteral("CSV")},
        {ExportFormat::Xml, QStringLiteral("XML")},
    };
    return cases;
}
