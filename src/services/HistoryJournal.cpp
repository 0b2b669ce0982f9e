#include "services/HistoryJournal.h"

#include "services/Log.h"
#include "tracking/Monitor.h"

#include <QMetaObject>
#include <QSet>

#include <limits>

HistoryJournal::HistoryJournal(const QString& folder, Stamp stamp, QObject* parent)
    : QObject(parent), m_file(folder), m_stamp(std::move(stamp)) {}

HistoryJournal::~HistoryJournal() = default;

void HistoryJournal::restoreAndFollow(Monitor& monitor) {
    if (!m_file.isHeld()) {
        return;
    }
    const QList<HistoryJournalFile::Row> recovered = m_file.recover(m_stamp);
    if (!recovered.isEmpty()) {
        QList<TrackedApp> records;
        records.reserve(recovered.size());
        for (const HistoryJournalFile::Row& row : recovered) {
            records.append(row.record);
        }
        monitor.restoreHistory(std::move(records));
        logInfo(QStringLiteral("Restored %1 records of this session's history from %2")
                    .arg(recovered.size())
                    .arg(m_file.path()));
    }
    // Written whole once, then change by change.
    m_monitor = &monitor;
    const HistoryJournalFile::Change first = changesSinceWritten();
    if (!m_file.begin(m_stamp, first.inserted)) {
        stop(QStringLiteral("could not be started"));
        return;
    }
    connect(&monitor, &Monitor::historyChanged, this, &HistoryJournal::schedule);
}

void HistoryJournal::schedule() {
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    // Posted after the monitor's own publication of the same message, so the views come first.
    QMetaObject::invokeMethod(this, &HistoryJournal::writeChanges, Qt::QueuedConnection);
}

void HistoryJournal::writeChanges() {
    m_scheduled = false;
    if (!m_monitor) {
        return;
    }
    const HistoryJournalFile::Change change = changesSinceWritten();
    if (!change.isEmpty() && !m_file.apply(change)) {
        stop(QStringLiteral("could not be written"));
    }
}

HistoryJournalFile::Change HistoryJournal::changesSinceWritten() {
    HistoryJournalFile::Change change;
    const QList<TrackedApp>& history = m_monitor->processes();
    // Positions only grow along the history; a record found behind the one before it (the one
    // an activation moved to the newest end) takes the next free position.
    qint64 previous = std::numeric_limits<qint64>::min();
    for (const TrackedApp& record : history) {
        const auto written = m_written.find(record.id);
        if (written == m_written.end()) {
            HistoryJournalFile::Row row{record, ++m_lastPosition};
            change.inserted.append(row);
            m_written.insert(record.id, std::move(row));
            previous = m_lastPosition;
            continue;
        }
        const qint64 position = written->position > previous ? written->position : ++m_lastPosition;
        if (position != written->position || !(record == written->record)) {
            *written = {record, position};
            change.updated.append(*written);
        }
        previous = position;
    }
    if (m_written.size() != history.size()) {
        QSet<QUuid> kept;
        kept.reserve(history.size());
        for (const TrackedApp& record : history) {
            kept.insert(record.id);
        }
        for (auto written = m_written.begin(); written != m_written.end();) {
            if (kept.contains(written.key())) {
                ++written;
                continue;
            }
            change.removed.append(written.key());
            written = m_written.erase(written);
        }
    }
    return change;
}

void HistoryJournal::stop(const QString& reason) {
    logError(QStringLiteral("The history journal %1 %2: the history is no longer kept for a "
                            "restart")
                 .arg(m_file.path(), reason));
    if (m_monitor) {
        disconnect(m_monitor, nullptr, this, nullptr);
    }
    m_monitor.clear();
}

void HistoryJournal::discard() {
    if (m_monitor) {
        disconnect(m_monitor, nullptr, this, nullptr);
    }
    m_monitor.clear();
    m_file.remove();
}
