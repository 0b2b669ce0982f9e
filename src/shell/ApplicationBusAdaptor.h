#pragma once

#include <QDBusAbstractAdaptor>

// org.quorvane.Quorvane1 on /org/quorvane/Quorvane: what other processes, a second start of
// Quorvane first, may ask the running instance. Each method only forwards to a signal, so the
// interface grows by a method and a signal at a time.
class ApplicationBusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quorvane.Quorvane1")

public:
    explicit ApplicationBusAdaptor(QObject* busObject);

public Q_SLOTS:
    void ShowPanel();

Q_SIGNALS:
    void showPanelRequested();
};
