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
