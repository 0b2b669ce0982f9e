#pragma once

#include "export/ActivatedTimeFormatter.h"
#include "export/ExportFormat.h"
#include "tracking/TrackedApp.h"

#include <QList>
#include <QObject>

class Clock;
class QFileDialog;

// Export History: asks where to save through a non-modal save dialog restricted to the format's
// extension, proposing "<app> <UTC date>.<ext>", then writes the list as it was when the export
// was chosen, oldest first. Failures are logged, never shown.
class HistoryExporter : public QObject {
    Q_OBJECT

public:
    explicit HistoryExporter(const Clock& clock, QObject* parent = nullptr);

    // `panelList` is the visible history, newest first, copied now. Returns the dialog, which
    // deletes itself when closed.
    QFileDialog* exportData(const QList<TrackedApp>& panelList, ExportFormat format);

Q_SIGNALS:
    // After a write was attempted, with its outcome.
    void exportFinished(const QString& path, bool saved);

private:
    const Clock& m_clock;
    ActivatedTimeFormatter m_timeFormatter;
};
