#pragma once

#include "shell/tray/StatusItem.h"

// Keeps what the shell last pushed into the tray item, and how often it rendered.
class RecordingStatusItem final : public StatusItem {
public:
    void setIcon(const QIcon& newIcon) override {
        icon = newIcon;
        ++renders;
    }
    void setLabel(const QString& newLabel) override { label = newLabel; }
    void setToolTip(const QString& newToolTip) override { toolTip = newToolTip; }
    void setMenuEntry(const QString& name, const QIcon& newIcon) override {
        menuName = name;
        menuIcon = newIcon;
    }
    std::optional<QRect> geometry() const override { return std::nullopt; }

    QIcon icon;
    QString label;
    QString toolTip;
    QString menuName;
    QIcon menuIcon;
    int renders = 0;
};
