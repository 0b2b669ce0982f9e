#include "platform/linux/IdentityHandover.h"

#include <QHash>

std::optional<QList<RunningApplication>> listBeforeHandover(
    const QList<RunningApplication>& before, const QList<RunningApplication>& after) {
    QHash<qint32, const RunningApplication*> previous;
    previous.reserve(before.size());
    for (const RunningApplication& application : before) {
        if (application.processIdentifier >= 0) {
            previous.insert(application.processIdentifier, &application);
        }
    }
    QList<RunningApplication> kept;
    bool handedOver = false;
    for (const RunningApplication& application : after) {
        const RunningApplication* was = previous.value(application.processIdentifier, nullptr);
        if (was && (was->bundleIdentifier != application.bundleIdentifier ||
                    was->launchDate != application.launchDate)) {
            handedOver = true;
            continue;
        }
        kept.append(application);
    }
    return handedOver ? std::optional(kept) : std::nullopt;
}
