#pragma once

#include "export/ExportFormat.h"
#include "tracking/TrackedApp.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class ActivatedTimeFormatter;

// Saving the history: the exact bytes of each format and the write that follows the save
// dialog. No widgets here; the dialog itself belongs to the panel.
namespace PersistManager {

// A file's bytes, or the description of why they could not be built (only JSON can fail).
struct ExportData {
    std::optional<QByteArray> bytes;
    QString error;
};

// Records in the order given; each one's Name, Activated time and Bundle Identifier.
ExportData makeExportData(const QList<TrackedApp>& apps, ExportFormat format,
                          const ActivatedTimeFormatter& timeFormatter);

// "Quorvane 2026-12-15.csv": the application name, the UTC date of `now`, the extension.
QString defaultFileName(const QDateTime& now, ExportFormat format);

// Writes the list the panel showed (newest first) to `path`, oldest first, through ExportWriter
// (a file is replaced only once the new one is complete). On failure logs "Error saving <format>:
// <description>", leaves any existing file as it was, puts the description in `reason` when
// given one, and returns false.
bool saveExport(const QList<TrackedApp>& panelList, ExportFormat format, const QString& path,
                const ActivatedTimeFormatter& timeFormatter, QString* reason = nullptr);

}  // namespace PersistManager
