#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Tells when an application puts an item into the tray or takes it away: the session's
// StatusNotifierWatcher announces each registration. A tray-only application has no window to
// reveal it, so this is how it is found without looking at /proc on a timer. Whoever owns the
// watcher's name may send these; they only cause a rescan, so nothing else is trusted in them.
class TrayItemRegistrations : public QObject {
    Q_OBJECT

public:
    explicit TrayItemRegistrations(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    // Bus signal receiver: QtDBus connects bus signals by slot signature only.
    void onItemChanged(const QString& service);
};
