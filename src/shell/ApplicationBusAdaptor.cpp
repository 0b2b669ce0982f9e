#include "ApplicationBusAdaptor.h"

ApplicationBusAdaptor::ApplicationBusAdaptor(QObject* busObject) : QDBusAbstractAdaptor(busObject) {
    // Adaptors export their signals too; this one is for the application, not the bus.
    setAutoRelaySignals(false);
}

void ApplicationBusAdaptor::ShowPanel() {
    Q_EMIT showPanelRequested();
}
