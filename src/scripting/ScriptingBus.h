#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

// The interface's name as a literal, for Q_CLASSINFO, which takes nothing else.
#define QUORVANE_BUS_INTERFACE "org.quorvane.Quorvane1"

// Where a second start, scripts and the command line find the running instance on the session
// bus: the only place these names are written.
namespace ScriptingBus {
inline constexpr const char* kService = "org.quorvane.Quorvane";
inline constexpr const char* kObjectPath = "/org/quorvane/Quorvane";
inline constexpr const char* kInterface = QUORVANE_BUS_INTERFACE;
// Exclude() of a key that no record in the history has.
inline constexpr const char* kErrorNoSuchRecord = QUORVANE_BUS_INTERFACE ".Error.NoSuchRecord";

// Answers a call with an error instead of its normal reply. The adaptor's slot then returns a
// dummy value, which Qt does not send.
void replyWithError(const QDBusConnection& connection, const QDBusMessage& call,
                    const QString& errorName, const QString& text);
void replyWithError(const QDBusConnection& connection, const QDBusMessage& call,
                    QDBusError::ErrorType error, const QString& text);
// Answers a call that needs the history while the instance has none yet (it is starting).
void replyStillStarting(const QDBusConnection& connection, const QDBusMessage& call);
}  // namespace ScriptingBus
