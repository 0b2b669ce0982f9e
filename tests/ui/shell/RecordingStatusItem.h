#pragma once

#include "shell/tray/StatusItem.h"

// Keeps what the shell last pushed into the tray item, and how often it rendered.
class RecordingStatusItem final : public StatusItem {
public:
    void setIcon(const QIcon& newIcon) override {
        icon = newIcon;
        ++renders;
    }
    void setLabel(const QString& newLabel, const QString& newGuide) override {
        label = newLabel;
        labelGuide = newGuide;
    }
    void setToolTip(const QString& newToolTip) override { toolTip = newToolTip; }
    void setMenuEntry(const QString& name, const QIcon& newIcon) override {
        menuName = name;
        menuIcon = newIcon;
    }
    bool drawsLabel() const override { return drawsLabels; }
    std::optional<QRect> geometry() const override { return std::nullopt; }

    QIcon icon;
    QString label;
    QString labelGuide;
    QString toolTip;
    QString menuName;
    QIcon menuIcon;
    int renders = 0;
    bool drawsLabels = true;
};
