#include "platform/linux/TrayItemRegistrations.h"

namespace {
const QString kPath = QStringLiteral("/StatusNotifierWatcher");
const QString kInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
}  // namespace

TrayItemRegistrations::TrayItemRegistrations(QDBusConnection bus, QObject* parent)
    : QObject(parent) {
    if (!bus.isConnected()) {
        return;
    }
    // Matched by path and interface, from whichever connection owns the watcher now or later.
    for (const QString& member : {QStringLiteral("StatusNotifierItemRegistered"),
                                  QStringLiteral("StatusNotifierItemUnregistered")}) {
        bus.connect(QString(), kPath, kInterface, member, this, SLOT(onItemChanged(QString)));
    }
}

void TrayItemRegistrations::onItemChanged(const QString&) {
    Q_EMIT changed();
}
