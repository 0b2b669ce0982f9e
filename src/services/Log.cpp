#include "services/Log.h"

#include "common/BundleInfo.h"

#include <QFileInfo>

#include <systemd/sd-journal.h>
#include <sys/uio.h>
#include <syslog.h>

#include <string>
#include <vector>

Q_LOGGING_CATEGORY(lcGeneral, "quorvane.general", QtInfoMsg)

namespace {
Log::Sink& sink() {
    static Log::Sink instance;
    return instance;
}

QString& journalSocketPath() {
    static QString path = QStringLiteral("/run/systemd/journal/socket");
    return path;
}

QString fileNameOf(const char* path) {
    const QString full = QString::fromUtf8(path);
    const QString last = full.section(QLatin1Char('/'), -1);
    return last.isEmpty() ? QStringLiteral("Unknown") : last;
}

// GCC's function_name() is the whole signature; the entry names the function alone.
QString functionNameOf(const char* signature) {
    QString name = QString::fromUtf8(signature);
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    if (paren > 0) {
        name.truncate(paren);
    }
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    if (space >= 0) {
        name = name.mid(space + 1);
    }
    return name.section(QStringLiteral("::"), -1);
}

void writeToSystem(const LogEntry& entry) {
    const std::string text = entry.text().toStdString();
    if (!QFileInfo::exists(journalSocketPath())) {
        openlog("quorvane", LOG_PID, LOG_USER);
        syslog(entry.level == LogLevel::Error ? LOG_ERR : LOG_INFO, "%s", text.c_str());
        return;
    }
    const std::vector<std::string> fields{
        "MESSAGE=" + text,
        std::string("PRIORITY=") + (entry.level == LogLevel::Error ? "3" : "6"),
        "SYSLOG_IDENTIFIER=quorvane",
        "CODE_FILE=" + entry.fileName.toStdString(),
        "CODE_LINE=" + std::to_string(entry.line),
        "CODE_FUNC=" + entry.function.toStdString(),
        "QUORVANE_SUBSYSTEM=" + entry.subsystem.toStdString(),
        "QUORVANE_CATEGORY=" + entry.category.toStdString(),
    };
    std::vector<iovec> vectors;
    vectors.reserve(fields.size());
    for (const std::string& field : fields) {
        vectors.push_back({const_cast<char*>(field.data()), field.size()});
    }
    sd_journal_sendv(vectors.data(), static_cast<int>(vectors.size()));
}

void write(LogLevel level, const QString& message, const QString& category,
           const std::source_location& location) {
    if (level == LogLevel::Info && !lcGeneral().isInfoEnabled()) {
        return;
    }
    const LogEntry entry{level,
                         QString::fromLatin1(BundleInfo::kIdentifier),
                         category,
                         fileNameOf(location.file_name()),
                         functionNameOf(location.function_name()),
                         static_cast<int>(location.line()),
                         message};
    if (sink()) {
        sink()(entry);
    } else {
        writeToSystem(entry);
    }
}
}  // namespace

QString LogEntry::text() const {
    return QStringLiteral("%1.%2[%3]: %4").arg(fileName, function).arg(line).arg(message);
}

void logInfo(const QString& message, const QString& category, std::source_location location) {
    write(LogLevel::Info, message, category, location);
}

void logError(const QString& message, const QString& category, std::source_location location) {
    write(LogLevel::Error, message, category, location);
}

namespace Log {
void setSink(Sink newSink) { sink() = std::move(newSink); }
void setJournalSocketPath(const QString& path) { journalSocketPath() = path; }
}  // namespace Log
