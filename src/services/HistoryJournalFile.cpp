#include "services/HistoryJournalFile.h"

#include "services/Log.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

namespace {
constexpr const char* kDriver = "QSQLITE";
const QString kWalSuffix = QStringLiteral("-wal");
const QString kSharedMemorySuffix = QStringLiteral("-shm");

QVariant optionalText(const std::optional<QUrl>& url) {
    return url ? QVariant(url->toString()) : QVariant(QMetaType(QMetaType::QString));
}

std::optional<QUrl> urlFrom(const QVariant& value) {
    return value.isNull() ? std::nullopt : std::optional(QUrl(value.toString()));
}

QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
}  // namespace

HistoryJournalFile::HistoryJournalFile(const QString& folder)
    : m_path(folder + QStringLiteral("/history.db")),
      m_connection(QStringLiteral("quorvane-journal-%1").arg(quintptr(this), 0, 16)),
      m_lock(folder + QStringLiteral("/history.lock")) {
    // A lock is never old enough to be taken from a live owner; a dead owner's is taken at once.
    m_lock.setStaleLockTime(0);
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(kDriver))) {
        logError(QStringLiteral("No SQLite driver for Qt (libqt6sql6-sqlite): no history journal"));
        return;
    }
    m_held = m_lock.tryLock(0);
    if (!m_held) {
        logError(QStringLiteral("Another Quorvane keeps its history journal in %1: this one "
                                "keeps none")
                     .arg(folder));
    }
}

HistoryJournalFile::~HistoryJournalFile() {
    close();
}

bool HistoryJournalFile::open() {
    if (m_open) {
        return true;
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QLatin1String(kDriver), m_connection);
    database.setDatabaseName(m_path);
    if (!database.open()) {
        logError(QStringLiteral("Could not open the history journal %1: %2")
                     .arg(m_path, database.lastError().text()));
        database = {};
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    m_open = true;
    return true;
}

void HistoryJournalFile::close() {
    if (!m_open) {
        return;
    }
    m_insert.reset();
    m_insertIcon.reset();
    m_update.reset();
    m_delete.reset();
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

bool HistoryJournalFile::exec(const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return query.exec(statement) || fail(statement, query);
}

bool HistoryJournalFile::fail(const QString& what, const QSqlQuery& query) {
    logError(QStringLiteral("The history journal %1 could not be written (%2): %3")
                 .arg(m_path, what, query.lastError().text()));
    return false;
}

QList<HistoryJournalFile::Row> HistoryJournalFile::recover(const Stamp& stamp) {
    if (!m_held || !QFileInfo::exists(m_path)) {
        return {};
    }
    QString problem = QStringLiteral("unreadable");
    std::optional<QList<Row>> rows = open() ? read(stamp, &problem) : std::nullopt;
    if (!rows) {
        setAside(problem);
        return {};
    }
    return *rows;
}

std::optional<QList<HistoryJournalFile::Row>> HistoryJournalFile::read(const Stamp& stamp,
                                                                       QString* problem) {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *problem = QStringLiteral("unreadable (%1)").arg(query.lastError().text());
        return std::nullopt;
    }
    const int version = query.value(0).toInt();
    if (version > kFormatVersion) {
        *problem = QStringLiteral("of a newer format (%1)").arg(version);
        return std::nullopt;
    }
    if (version != kFormatVersion) {
        *problem = QStringLiteral("not a history journal (format %1)").arg(version);
        return std::nullopt;
    }
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next() ||
        query.value(0).toString() != QLatin1String("ok")) {
        *problem = QStringLiteral("damaged");
        return std::nullopt;
    }
    if (!query.exec(QStringLiteral("SELECT session, day FROM stamp")) || !query.next()) {
        *problem = QStringLiteral("damaged (no stamp)");
        return std::nullopt;
    }
    if (query.value(0).toString() != stamp.session) {
        *problem = QStringLiteral("of another login session (%1)").arg(query.value(0).toString());
        return std::nullopt;
    }
    if (QDate::fromString(query.value(1).toString(), Qt::ISODate) != stamp.day) {
        *problem = QStringLiteral("of another day (%1)").arg(query.value(1).toString());
        return std::nullopt;
    }
    if (!query.exec(QStringLiteral(
            "SELECT r.id, r.position, r.name, r.bundle_identifier, r.stable_key, "
            "r.executable_url, r.bundle_url, r.activation_policy, r.start_ms, r.running, i.png, "
            "i.ratio FROM records r LEFT JOIN icons i ON i.id = r.id ORDER BY r.position"))) {
        *problem = QStringLiteral("damaged (%1)").arg(query.lastError().text());
        return std::nullopt;
    }
    QList<Row> rows;
    while (query.next()) {
        const QUuid id(query.value(0).toString());
        const int policy = query.value(7).toInt();
        if (id.isNull() || policy < int(ActivationPolicy::Regular) ||
            policy > int(ActivationPolicy::Prohibited)) {
            *problem = QStringLiteral("damaged (a record does not read)");
            return std::nullopt;
        }
        TrackedApp record(RunningApplication{}, QDateTime());
        record.id = id;
        record.name = query.value(2).toString();
        record.bundleIdentifier = query.value(3).toString();
        record.stableKey = query.value(4).toString();
        record.executableURL = urlFrom(query.value(5));
        record.bundleURL = urlFrom(query.value(6));
        record.activationPolicy = ActivationPolicy(policy);
        record.startDate =
            query.value(8).isNull()
                ? QDateTime()
                : QDateTime::fromMSecsSinceEpoch(query.value(8).toLongLong(), QTimeZone::utc());
        record.running = query.value(9).toBool();
        // An icon that does not decode leaves the blank one: not worth losing the day for.
        QImage icon;
        if (!query.value(10).isNull() && icon.loadFromData(query.value(10).toByteArray(), "PNG")) {
            icon.setDevicePixelRatio(query.value(11).toDouble() > 0 ? query.value(11).toDouble()
                                                                    : 1.0);
            record.icon = icon;
        }
        rows.append({std::move(record), query.value(1).toLongLong()});
    }
    return rows;
}

void HistoryJournalFile::setAside(const QString& problem) {
    close();
    const QString aside = m_path + QStringLiteral(".aside");
    for (const QString& suffix : {QString(), kWalSuffix}) {
        QFile::remove(aside + suffix);
        QFile::rename(m_path + suffix, aside + suffix);
    }
    QFile::remove(m_path + kSharedMemorySuffix);
    logError(QStringLiteral("The history journal %1 is %2: set aside as %3; the history starts "
                            "empty")
                 .arg(m_path, problem, aside));
}

bool HistoryJournalFile::begin(const Stamp& stamp, const QList<Row>& rows) {
    if (!m_held || !open()) {
        return false;
    }
    // The journal only has to outlive the process, not the machine (the runtime folder goes at
    // reboot): what SQLite has handed to the kernel survives a crash, so it never waits for the
    // disk, not even when it folds its log back into the database.
    if (!exec(QStringLiteral("PRAGMA synchronous=OFF")) ||
        !exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        // A change is a page or two: folding the log back every 32 pages keeps the journal near
        // 150 kB after a day of 10,000 activations, for no measurable cost per change.
        !exec(QStringLiteral("PRAGMA wal_autocheckpoint=32")) ||
        !exec(QStringLiteral("PRAGMA journal_size_limit=131072"))) {
        return false;
    }
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.transaction()) {
        return false;
    }
    // Whatever was there (the recovered run's rows, now in the monitor) makes way for the
    // current history.
    const bool created =
        exec(QStringLiteral("DROP TABLE IF EXISTS stamp")) &&
        exec(QStringLiteral("DROP TABLE IF EXISTS records")) &&
        exec(QStringLiteral("DROP TABLE IF EXISTS icons")) &&
        exec(QStringLiteral("CREATE TABLE stamp (session TEXT NOT NULL, day TEXT NOT NULL)")) &&
        exec(QStringLiteral(
            "CREATE TABLE records (id TEXT PRIMARY KEY, position INTEGER NOT NULL, name TEXT NOT "
            "NULL, bundle_identifier TEXT NOT NULL, stable_key TEXT NOT NULL, executable_url "
            "TEXT, bundle_url TEXT, activation_policy INTEGER NOT NULL, start_ms INTEGER, running "
            "INTEGER NOT NULL) WITHOUT ROWID")) &&
        exec(QStringLiteral("CREATE TABLE icons (id TEXT PRIMARY KEY, png BLOB NOT NULL, ratio "
                            "REAL NOT NULL) WITHOUT ROWID")) &&
        exec(QStringLiteral("CREATE TRIGGER icon_goes_with_record AFTER DELETE ON records BEGIN "
                            "DELETE FROM icons WHERE id = old.id; END")) &&
        exec(QStringLiteral("PRAGMA user_version=%1").arg(kFormatVersion));
    QSqlQuery stampQuery(database);
    stampQuery.prepare(QStringLiteral("INSERT INTO stamp (session, day) VALUES (?, ?)"));
    // Bound as text also when no session is known: a null string would be SQL's NULL.
    stampQuery.addBindValue(stamp.session.isNull() ? QStringLiteral("") : stamp.session);
    stampQuery.addBindValue(stamp.day.toString(Qt::ISODate));
    if (!created || !(stampQuery.exec() || fail(QStringLiteral("stamp"), stampQuery))) {
        database.rollback();
        return false;
    }
    m_insert = std::make_unique<QSqlQuery>(database);
    m_insert->prepare(QStringLiteral(
        "INSERT INTO records (id, position, name, bundle_identifier, stable_key, executable_url, "
        "bundle_url, activation_policy, start_ms, running) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    m_insertIcon = std::make_unique<QSqlQuery>(database);
    m_insertIcon->prepare(
        QStringLiteral("INSERT OR REPLACE INTO icons (id, png, ratio) VALUES (?, ?, ?)"));
    m_update = std::make_unique<QSqlQuery>(database);
    m_update->prepare(QStringLiteral(
        "UPDATE records SET position = ?, name = ?, bundle_identifier = ?, stable_key = ?, "
        "executable_url = ?, bundle_url = ?, activation_policy = ?, start_ms = ?, running = ? "
        "WHERE id = ?"));
    m_delete = std::make_unique<QSqlQuery>(database);
    m_delete->prepare(QStringLiteral("DELETE FROM records WHERE id = ?"));
    for (const Row& row : rows) {
        if (!write(*m_insert, row)) {
            database.rollback();
            return false;
        }
    }
    return database.commit();
}

bool HistoryJournalFile::write(QSqlQuery& query, const Row& row) {
    const TrackedApp& record = row.record;
    const bool inserting = &query == m_insert.get();
    const QVariant start = record.startDate.isValid()
                               ? QVariant(record.startDate.toMSecsSinceEpoch())
                               : QVariant(QMetaType(QMetaType::LongLong));
    if (inserting) {
        query.addBindValue(record.id.toString(QUuid::WithoutBraces));
    }
    query.addBindValue(row.position);
    query.addBindValue(record.name);
    query.addBindValue(record.bundleIdentifier);
    query.addBindValue(record.stableKey);
    query.addBindValue(optionalText(record.executableURL));
    query.addBindValue(optionalText(record.bundleURL));
    query.addBindValue(int(record.activationPolicy));
    query.addBindValue(start);
    query.addBindValue(record.running ? 1 : 0);
    if (!inserting) {
        query.addBindValue(record.id.toString(QUuid::WithoutBraces));
    }
    if (!query.exec()) {
        return fail(QStringLiteral("a record"), query);
    }
    // Records keep their icons: written once, with the record.
    if (inserting && record.icon && !record.icon->isNull()) {
        m_insertIcon->addBindValue(record.id.toString(QUuid::WithoutBraces));
        m_insertIcon->addBindValue(pngOf(*record.icon));
        m_insertIcon->addBindValue(record.icon->devicePixelRatio());
        if (!m_insertIcon->exec()) {
            return fail(QStringLiteral("an icon"), *m_insertIcon);
        }
    }
    return true;
}

bool HistoryJournalFile::apply(const Change& change) {
    if (!m_open || !m_insert || change.isEmpty()) {
        return m_open && m_insert;
    }
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.transaction()) {
        return false;
    }
    bool written = true;
    for (const Row& row : change.inserted) {
        written = written && write(*m_insert, row);
    }
    for (const Row& row : change.updated) {
        written = written && write(*m_update, row);
    }
    for (const QUuid& id : change.removed) {
        m_delete->addBindValue(id.toString(QUuid::WithoutBraces));
        written = written && (m_delete->exec() || fail(QStringLiteral("a removal"), *m_delete));
    }
    if (!written) {
        database.rollback();
        return false;
    }
    return database.commit();
}

void HistoryJournalFile::remove() {
    close();
    if (!m_held) {
        return;
    }
    for (const QString& suffix : {QString(), kWalSuffix, kSharedMemorySuffix}) {
        QFile::remove(m_path + suffix);
    }
}

qint64 HistoryJournalFile::sizeOnDisk() const {
    qint64 size = 0;
    for (const QString& suffix : {QString(), kWalSuffix}) {
        size += QFileInfo(m_path + suffix).size();
    }
    return size;
}
