#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <source_location>

// The system log: one entry per call, text "file.function[line]: message", written to the
// journal (syslog when no journal socket exists) with subsystem org.quorvane.Quorvane; where
// neither the journal's socket nor /dev/log exists, errors go to stderr as "quorvane: text". The
// info level of a category is gated by the logging category "quorvane.<category>"
// (QT_LOGGING_RULES, e.g. "quorvane.general.info=false"); nothing is formatted when it is off.
// Never fails, never throws; safe from any thread.
Q_DECLARE_LOGGING_CATEGORY(lcGeneral)

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    QString subsystem;
    QString category;
    QString fileName;  // last path component of the source file, or "Unknown"
    QString function;  // the function's bare name, without scope, parameters or return type
    int line = 0;
    QString message;
    QString text() const;  // "file.function[line]: message"
};

void logInfo(const QString& message, const QString& category = QStringLiteral("general"),
             std::source_location location = std::source_location::current());
void logError(const QString& message, const QString& category = QStringLiteral("general"),
              std::source_location location = std::source_location::current());

namespace Log {
using Sink = std::function<void(const LogEntry&)>;
// Replaces where entries go (tests); an empty sink restores the system log.
void setSink(Sink sink);

// How an entry names its origin, from what std::source_location reports.
QString fileNameOf(const char* path);
QString functionNameOf(const char* signature);
}  // namespace Log
