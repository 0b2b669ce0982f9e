#pragma once

#include "services/HistoryJournalFile.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class Monitor;

// Keeps the monitor's history in a crash journal while Quorvane runs, so that a run that dies
// (a crash, a kill, the display server going away) is followed by one that starts where it
// ended. A change reaches the disk one event-loop turn after the message that made it, after
// the views heard of it, as one small transaction; activations never wait for it. A normal quit
// calls discard(), and the next start is empty.
class HistoryJournal : public QObject {
    Q_OBJECT

public:
    using Stamp = HistoryJournalFile::Stamp;

    // The journal in `folder`, for the login session and day of `stamp`.
    HistoryJournal(const QString& folder, Stamp stamp, QObject* parent = nullptr);
    ~HistoryJournal() override;

    // Puts back into `monitor` what a run of the same session and day left (nothing when there
    // is no such journal; a journal that cannot be used is set aside, see HistoryJournalFile),
    // then journals the monitor's history from now on. Call once, right after the monitor was
    // made.
    void restoreAndFollow(Monitor& monitor);

    // A normal quit: journaling stops and the journal is removed.
    void discard();

    QString path() const { return m_file.path(); }
    qint64 sizeOnDisk() const { return m_file.sizeOnDisk(); }

private:
    void schedule();
    void writeChanges();
    HistoryJournalFile::Change changesSinceWritten();
    void stop(const QString& reason);

    HistoryJournalFile m_file;
    Stamp m_stamp;
    QPointer<Monitor> m_monitor;
    QHash<QUuid, HistoryJournalFile::Row> m_written;
    qint64 m_lastPosition = 0;
    bool m_scheduled = false;
};
