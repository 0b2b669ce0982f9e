#pragma once

#include "platform/wayland/SwayIpc.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

// The windows sway's IPC reports, each with the pid of the client that owns it (sway has it from
// the kernel, so a window cannot claim another's): read once with get_tree when connecting and
// followed through window events from then on. A socket that belongs to another user is refused.
// Losing the connection empties the list and says so once; the caller falls back to what it can
// find without sway.
class SwayWindows : public QObject {
    Q_OBJECT

public:
    struct Window {
        qint64 id = 0;  // sway's container id
        qint32 pid = -1;
        // The Wayland app_id, or an Xwayland window's class.
        QString appId;
        QString title;
        bool focused = false;
    };

    // Connects to the socket at `path` (SWAYSOCK) and reads the tree before returning, for at
    // most a few seconds; isConnected() says whether that worked.
    explicit SwayWindows(const QString& path, QObject* parent = nullptr);
    ~SwayWindows() override;

    bool isConnected() const { return m_connected; }
    QList<Window> windows() const { return m_windows.values(); }
    // The pid of the window that best stands for a toplevel with this app id and title: the only
    // owner of windows with that app id, else the focused one when the toplevel is activated, else
    // the owner of a window with the same title, else the first found.
    std::optional<qint32> pidFor(const QString& appId, const QString& title, bool activated) const;

Q_SIGNALS:
    void windowsChanged();
    void disconnected();

private:
    void handleMessage(SwayIpc::Message type, const QJsonDocument& payload);
    void readTree(const QJsonObject& node, QHash<qint64, Window>& into) const;
    void handleWindowEvent(const QJsonObject& event);
    void handleDisconnect();

    SwayIpc m_ipc;
    QHash<qint64, Window> m_windows;
    bool m_connected = false;
};
