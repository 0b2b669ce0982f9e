#include "services/Log.h"

#include "common/BundleInfo.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>
#include <sys/uio.h>
#include <syslog.h>
#include <unistd.h>
// Without this, sd-journal.h's macros add CODE_FILE/LINE/FUNC of this file to every entry,
// beside (and in the journal, instead of) the caller's own.
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

Q_LOGGING_CATEGORY(lcGeneral, "quorvane.general", QtInfoMsg)

namespace {
// sd_journal_sendv always talks to this socket; where it is missing no journald runs.
constexpr const char* kJournalSocket = "/run/systemd/journal/socket";
// Where syslog(3) sends; without it syslog drops every entry without a word.
constexpr const char* kSyslogSocket = "/dev/log";

bool isSocket(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISSOCK(status.st_mode);
}

QMutex& sinkMutex() {
    static QMutex mutex;
    return mutex;
}

Log::Sink& sink() {
    static Log::Sink instance;
    return instance;
}

// One logging category per log category, so QT_LOGGING_RULES can silence each one. Categories
// live for the whole process: QLoggingCategory keeps a pointer to its name.
const QLoggingCategory& loggingCategory(const QString& category) {
    if (category == QLatin1String("general")) {
        return lcGeneral();
    }
    struct Registered {
        QByteArray name;
        std::unique_ptr<QLoggingCategory> category;
    };
    static QMutex mutex;
    static std::map<QString, Registered> registered;
    QMutexLocker locker(&mutex);
    auto found = registered.find(category);
    if (found == registered.end()) {
        Registered entry{"quorvane." + category.toUtf8(), nullptr};
        found = registered.emplace(category, std::move(entry)).first;
        found->second.category =
            std::make_unique<QLoggingCategory>(found->second.name.constData(), QtInfoMsg);
    }
    return *found->second.category;
}

void writeToSyslog(const LogEntry& entry, const std::string& text) {
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("quorvane", LOG_PID, LOG_USER); });
    syslog(entry.level == LogLevel::Error ? LOG_ERR : LOG_INFO, "%s", text.c_str());
}

bool writeToJournal(const LogEntry& entry, const std::string& text) {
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
    return sd_journal_sendv(vectors.data(), static_cast<int>(vectors.size())) >= 0;
}

// The last resort where the system keeps no log: errors, each once, for a user who started
// Quorvane from a terminal; the info level would only be noise there.
void writeToStandardError(const LogEntry& entry, const std::string& text) {
    if (entry.level != LogLevel::Error) {
        return;
    }
    const std::string line = "quorvane: " + text + "\n";
    // One write, so the lines of several threads do not interleave.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

void writeToSystem(const LogEntry& entry) {
    const std::string text = entry.text().toStdString();
    // An entry the journal refuses still reaches syslog rather than being lost.
    if (isSocket(kJournalSocket) && writeToJournal(entry, text)) {
        return;
    }
    if (isSocket(kSyslogSocket)) {
        writeToSyslog(entry, text);
        return;
    }
    writeToStandardError(entry, text);
}

void write(LogLevel level, const QString& message, const QString& category,
           const std::source_location& location) {
    if (level == LogLevel::Info && !loggingCategory(category).isInfoEnabled()) {
        return;
    }
    const LogEntry entry{level,
                         QString::fromLatin1(BundleInfo::kIdentifier),
                         category,
                         Log::fileNameOf(location.file_name()),
                         Log::functionNameOf(location.function_name()),
                         static_cast<int>(location.line()),
                         message};
    Log::Sink current;
    {
        QMutexLocker locker(&sinkMutex());
        current = sink();
    }
    if (current) {
        current(entry);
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
void setSink(Sink newSink) {
    QMutexLocker locker(&sinkMutex());
    sink() = std::move(newSink);
}

QString fileNameOf(const char* path) {
    const QStringList components =
        QString::fromUtf8(path ? path : "").split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return components.isEmpty() ? QStringLiteral("Unknown") : components.last();
}

// GCC's function_name() is the whole signature ("void Foo::bar(int)", "Foo::Foo()",
// "auto Foo::bar()::<lambda()>"); the entry names the function alone.
QString functionNameOf(const char* signature) {
    QString name = QString::fromUtf8(signature ? signature : "");
    // Clang spells an unnamed namespace with parentheses; they do not start the parameters.
    name.replace(QStringLiteral("(anonymous namespace)"), QStringLiteral("{anonymous}"));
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
}  // namespace Log
