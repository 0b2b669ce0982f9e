#pragma once

#include "shell/tray/StatusItem.h"

#include <QSystemTrayIcon>

// The tray item for XEmbed trays (_NET_SYSTEM_TRAY_S0), through QSystemTrayIcon. Made only while
// no StatusNotifierWatcher is on the bus, or Qt would publish a StatusNotifierItem of its own
// beside ours. When no tray is there yet Qt embeds the icon as soon as one appears.
class XEmbedStatusItem : public StatusItem {
    Q_OBJECT

public:
    explicit XEmbedStatusItem(QObject* parent = nullptr);

    void setIcon(const QIcon& icon) override;
    // An embedded icon has no room for text: the name is in the tool tip.
    void setLabel(const QString& label, const QString& guide) override {
        Q_UNUSED(label);
        Q_UNUSED(guide);
    }
    bool drawsLabel() const override { return false; }
    void setToolTip(const QString& toolTip) override;
    void setMenuEntry(const QString& name, const QIcon& icon) override;
    std::optional<QRect> geometry() const override;

private:
    void handleActivation(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon m_tray;
    QString m_menuName;
    QIcon m_menuIcon;
};
