#include "scripting/ScriptingBus.h"

namespace ScriptingBus {
void replyWithError(const QDBusConnection& connection, const QDBusMessage& call,
                    const QString& errorName, const QString& text) {
    call.setDelayedReply(true);
    connection.send(call.createErrorReply(errorName, text));
}

void replyWithError(const QDBusConnection& connection, const QDBusMessage& call,
                    QDBusError::ErrorType error, const QString& text) {
    replyWithError(connection, call, QDBusError::errorString(error), text);
}

void replyStillStarting(const QDBusConnection& connection, const QDBusMessage& call) {
    replyWithError(connection, call, QDBusError::Failed,
                   QStringLiteral("Quorvane is still starting; try again"));
}
}  // namespace ScriptingBus
