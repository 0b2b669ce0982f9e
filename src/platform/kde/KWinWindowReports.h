#pragma once

#include "platform/kde/KWinWindow.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QSet>
#include <QString>

// The private D-Bus object Quorvane's KWin script calls back, on Quorvane's own session-bus
// connection. Only KWin may call it: a call from any other connection (its sender is not the
// current owner of org.kde.KWin) is refused with AccessDenied, whatever it asks; a call of
// KWin's whose arguments are not a report is refused with InvalidArgs. What passes is announced
// as checked windows and ids.
class KWinWindowReports : public QDBusVirtualObject {
    Q_OBJECT

public:
    static constexpr char kObjectPath[] = "/org/quorvane/Quorvane/KWinWindows";
    static constexpr char kInterface[] = "org.quorvane.Quorvane.KWinWindows";
    static constexpr char kKWinService[] = "org.kde.KWin";

    explicit KWinWindowReports(const QDBusConnection& bus, QObject* parent = nullptr);
    ~KWinWindowReports() override;

    // Whether the object is on the bus, where the script can reach it.
    bool isExported() const { return m_exported; }
    // KWin's unique name on the bus, or empty while KWin is not there.
    QString kwinConnection() const { return m_kwinConnection; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

Q_SIGNALS:
    void windowAdded(const KWinWindow& window);
    // The window (which may not have been added yet) is in front now.
    void windowActivated(const KWinWindow& window);
    // The focus went to no window, or to one that belongs to no application (a panel).
    void activationCleared();
    void windowRemoved(const QString& id);
    // The script's first report is complete: every window KWin had when it started, then the
    // one in front, have been announced.
    void ready();
    // KWin left the bus, or came back under a new connection (a restart): what its script said
    // no longer holds.
    void kwinChanged();

private:
    void refuse(const QDBusMessage& message, QDBusError::ErrorType type, const QString& why);
    void refuseArguments(const QDBusMessage& message, const QString& why);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    QString m_kwinConnection;
    bool m_exported = false;
    // The foreign senders already logged, so a flood of calls is one log entry per sender.
    QSet<QString> m_refusedSenders;
    // KWin's methods whose refusal was logged.
    QSet<QString> m_refusedMethods;
};
