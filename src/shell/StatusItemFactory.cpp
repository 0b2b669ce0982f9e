#include "StatusItemFactory.h"

#include "TrayPresence.h"

#include <QDBusConnection>

StatusItem* createStatusItem(QObject* parent) {
    return new TrayPresence(QDBusConnection::sessionBus(), parent);
}
