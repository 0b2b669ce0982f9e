#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

// Where scripts and the command line find the running instance on the session bus.
namespace ScriptingBus {
inline constexpr const char* kService = "org.quorvane.Quorvane";
inline constexpr const char* kObjectPath = "/org/quorvane/Quorvane";
inline constexpr const char* kInterface = "org.quorvane.Quorvane1";
// Exclude() of a key that no record in the history has.
inline constexpr const char* kErrorNoSuchRecord = "org.quorvane.Quorvane1.Error.NoSuchRecord";

// Answers a call with an error instead of its normal reply. The adaptor's slot then returns a
// dummy value, which Qt does not send.
void replyWithError(const QDBusConnection& connection, const QDBusMessage& call,
                    const QString& errorName, const QString& text);
void replyWithError(const QDBusConnection& connection, const QDBusMessage& call,
                    QDBusError::ErrorType error, const QString& text);
}  // namespace ScriptingBus
