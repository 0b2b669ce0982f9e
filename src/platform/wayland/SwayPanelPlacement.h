#pragma once

#include "platform/wayland/SwayIpc.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

// Places this program's panel window on sway, which gives a client no say in where its windows go
// and has no parent for a popup of a program that shows no other window: through sway's IPC the
// window is floated, its border taken away and moved where the panel belongs, as soon as it maps.
// Also tells where the bars are (a status bar's exclusive zone shrinks the workspaces beside
// it), so the panel can open beside the bar that holds the tray instead of over it.
class SwayPanelPlacement : public QObject {
    Q_OBJECT

public:
    // `swaySocket` is SWAYSOCK; isConnected() says whether it could be reached.
    explicit SwayPanelPlacement(const QString& swaySocket, QObject* parent = nullptr);
    ~SwayPanelPlacement() override;

    bool isConnected() const { return m_ipc.isConnected(); }

    // The band of the focused output that the bars reserve (the side with the widest), in the
    // compositor's layout coordinates; none when no bar reserves room or sway cannot be asked.
    std::optional<QRect> barBand();

    // Puts this program's window titled `title` with its top-left corner at that of `geometry`:
    // at once when it is mapped, else as soon as sway maps it.
    void place(const QString& title, const QRect& geometry);

private:
    void handleMessage(SwayIpc::Message type, const QJsonDocument& payload);
    void apply();

    SwayIpc m_ipc;
    QString m_title;
    QRect m_geometry;
    // sway's container of the window, while it is mapped.
    std::optional<qint64> m_container;
};
