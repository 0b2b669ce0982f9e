#include "panel/HistoryExporter.h"

#include "common/Clock.h"
#include "export/PersistManager.h"
#include "panel/ExportSaveDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

HistoryExporter::HistoryExporter(const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock) {}

QFileDialog* HistoryExporter::exportData(const QList<TrackedApp>& panelList, ExportFormat format) {
    // A top-level dialog: the panel is a popup that closes when focus leaves it.
    auto* dialog = new ExportSaveDialog(format);
    dialog->setWindowTitle(tr("Export History"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Without a documents folder the dialog would open wherever the process was started.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog->setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    dialog->selectFile(PersistManager::defaultFileName(m_clock.now(), format));
    connect(dialog, &ExportSaveDialog::pathChosen, this,
            [this, panelList, format](const QString& path) {
                write({panelList, format, path});
            });
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void HistoryExporter::retry() {
    if (m_failed) {
        const Attempt again = *m_failed;
        write(again);
    }
}

void HistoryExporter::write(const Attempt& attempt) {
    QString reason;
    const bool saved = PersistManager::saveExport(attempt.panelList, attempt.format, attempt.path,
                                                  m_timeFormatter, &reason);
    if (saved) {
        m_failed.reset();
    } else {
        m_failed = attempt;
    }
    Q_EMIT exportFinished(attempt.path, saved, reason);
}
