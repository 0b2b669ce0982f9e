#pragma once

#include "common/RawValues.h"

#include <QString>

// The four formats the history can be saved in. The raw value is also the menu label and the
// word in the error message.
enum class ExportFormat { Json, Text, Csv, Xml };

// "json", "txt", "csv", "xml": the extension the save dialog enforces.
QString fileExtension(ExportFormat format);
// `path` as it is saved in `format`: unchanged when it already ends in the format's extension
// (in any letter case), else with the extension appended ("history.txt" saved as JSON becomes
// "history.txt.json"), so a file's name never claims another format.
QString withFileExtension(const QString& path, ExportFormat format);
// The MIME type of the format's files ("application/json", "text/plain", ...).
QString mimeTypeName(ExportFormat format);

template <>
struct EnumRawValues<ExportFormat> {
    static const QList<std::pair<ExportFormat, QString>>& cases();
};
