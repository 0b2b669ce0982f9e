#pragma once

#include "tracking/TrackedApp.h"

#include <QDate>
#include <QList>
#include <QLockFile>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class QSqlQuery;

// The crash journal on disk: one SQLite database in WAL mode in a private folder, holding the
// day's history as rows, stamped with the login session and the day it belongs to and the format
// it is written in. Only one instance of the user's keeps a journal in a folder at a time (a
// lock file whose owner is checked for life, so a killed instance's lock does not count).
class HistoryJournalFile {
public:
    static constexpr int kFormatVersion = 1;

    struct Stamp {
        QString session;
        QDate day;
    };

    struct Row {
        TrackedApp record;
        // Increasing from the oldest record to the newest; not contiguous, so an activation
        // moves one row by giving it a new largest position.
        qint64 position = 0;
    };

    // One change of the history, written as one transaction.
    struct Change {
        QList<Row> inserted;
        QList<Row> updated;
        QList<QUuid> removed;
        bool isEmpty() const {
            return inserted.isEmpty() && updated.isEmpty() && removed.isEmpty();
        }
    };

    explicit HistoryJournalFile(const QString& folder);
    ~HistoryJournalFile();
    HistoryJournalFile(const HistoryJournalFile&) = delete;
    HistoryJournalFile& operator=(const HistoryJournalFile&) = delete;

    // False when another running instance holds the folder: this one then keeps no journal.
    bool isHeld() const { return m_held; }
    QString path() const { return m_path; }

    // The rows a run that did not quit left for this stamp, oldest first; empty when there is no
    // journal. A journal that does not read, or is of another session or day or of a newer
    // format, is renamed aside with one log line, and the result is empty.
    QList<Row> recover(const Stamp& stamp);

    // Starts the journal over with this stamp and these rows, in one transaction.
    bool begin(const Stamp& stamp, const QList<Row>& rows);
    bool apply(const Change& change);

    // A normal quit: the journal's files are removed, so the next start begins empty.
    void remove();

    // The bytes the database and its write-ahead log take on disk.
    qint64 sizeOnDisk() const;

private:
    bool open();
    void close();
    std::optional<QList<Row>> read(const Stamp& stamp, QString* problem);
    void setAside(const QString& problem);
    bool exec(const QString& statement);
    bool write(QSqlQuery& query, const Row& row);
    bool fail(const QString& what, const QSqlQuery& query);

    QString m_path;
    QString m_connection;
    QLockFile m_lock;
    bool m_held = false;
    bool m_open = false;
    std::unique_ptr<QSqlQuery> m_insert;
    std::unique_ptr<QSqlQuery> m_insertIcon;
    std::unique_ptr<QSqlQuery> m_update;
    std::unique_ptr<QSqlQuery> m_delete;
};
