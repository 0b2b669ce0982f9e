#pragma once

#include "platform/gnome/ShellWindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// What Quorvane's GNOME Shell extension says on the session bus, checked. The extension runs in
// GNOME Shell and owns its name on the Shell's own connection, so only a connection that owns
// both that name and org.gnome.Shell counts as the extension: anyone else's signals on its path
// are ignored (and the sender logged, once), and a reply whose types or values are not the
// extension's is refused whole. Each signal that the list changed brings one fetch of the whole
// list, however many arrive meanwhile. The extension in turn answers, and sends its signals to,
// only the connection that owns Quorvane's own name (org.quorvane.Quorvane): `bus` is the
// connection Quorvane owns it on, taken before this is made.
class ShellExtensionReports : public QObject {
    Q_OBJECT

public:
    static constexpr char kService[] = "org.quorvane.Quorvane.ShellExtension";
    static constexpr char kObjectPath[] = "/org/quorvane/Quorvane/ShellExtension";
    static constexpr char kInterface[] = "org.quorvane.Quorvane.ShellExtension";
    static constexpr char kShellService[] = "org.gnome.Shell";
    // A misbehaving Shell cannot make the list grow without end.
    static constexpr qsizetype kMaxWindows = 4096;

    explicit ShellExtensionReports(const QDBusConnection& bus, QObject* parent = nullptr);

    // Whether the extension is on the bus, inside GNOME Shell.
    bool isAvailable() const;
    // Whether GNOME Shell itself is on the bus (it is not while it restarts or the session ends).
    bool isShellOnBus() const;
    // Asks for the whole list again (it arrives as windowsChanged).
    void requestWindows();

    struct Snapshot {
        QList<ShellWindow> windows;
        // 0 when no window has the focus.
        quint64 focusWindow = 0;
    };
    // The windows of a GetApplications reply, or nothing when it is not one. Windows past
    // kMaxWindows and a window reported twice are left out.
    static std::optional<Snapshot> snapshotOf(const QDBusMessage& reply);

Q_SIGNALS:
    // The whole list, with the window that had the focus when it was read.
    void windowsChanged(const QList<ShellWindow>& windows, quint64 focusWindow);
    // The extension's answer to a request for the list was an error, or no list.
    void windowsRefused();
    // The focus went to this window; 0 when to none.
    void focusChanged(quint64 window);
    // The extension came (its windows follow as windowsChanged) or went: disabled, GNOME Shell
    // restarted, or its name taken by a connection that is not the Shell's.
    void availabilityChanged(bool available);

private Q_SLOTS:
    void handleSignal(const QDBusMessage& message);

private:
    void handleOwnerChanged(const QString& service, const QString& newOwner);
    void fetch();
    void handleReply(const QDBusMessage& reply, const QString& askedConnection);
    void refuseOnce(QSet<QString>& logged, const QString& key, const QString& message);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    QString m_extensionConnection;
    QString m_shellConnection;
    bool m_fetching = false;
    bool m_fetchAgain = false;
    // What was already logged, so a flood of bad messages is one log entry per sender or kind.
    QSet<QString> m_refusedSenders;
    QSet<QString> m_refusedKinds;
};
