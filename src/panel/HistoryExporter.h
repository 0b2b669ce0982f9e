#pragma once

#include "export/ActivatedTimeFormatter.h"
#include "export/ExportFormat.h"
#include "tracking/TrackedApp.h"

#include <QList>
#include <QObject>

#include <optional>

class Clock;
class QFileDialog;

// Export History: asks where to save through a non-modal save dialog restricted to the format's
// extension, proposing "<app> <UTC date>.<ext>", then writes the list as it was when the export
// was chosen, oldest first. A failed write is logged and reported with its reason, and kept, so
// it can be tried again as it was (same list, format and path) without asking again.
class HistoryExporter : public QObject {
    Q_OBJECT

public:
    explicit HistoryExporter(const Clock& clock, QObject* parent = nullptr);

    // `panelList` is the visible history, newest first, copied now. Returns the dialog, which
    // deletes itself when closed.
    QFileDialog* exportData(const QList<TrackedApp>& panelList, ExportFormat format);

    // Whether the last write failed and can be tried again.
    bool canRetry() const { return m_failed.has_value(); }
    // Writes the failed export again to the path chosen for it; nothing when none failed.
    void retry();
    // Forgets the failed export.
    void dismissFailure() { m_failed.reset(); }

Q_SIGNALS:
    // After a write was attempted, with its outcome and, when not saved, the reason.
    void exportFinished(const QString& path, bool saved, const QString& reason);

private:
    struct Attempt {
        QList<TrackedApp> panelList;
        ExportFormat format;
        QString path;
    };
    void write(const Attempt& attempt);

    const Clock& m_clock;
    ActivatedTimeFormatter m_timeFormatter;
    std::optional<Attempt> m_failed;
};
