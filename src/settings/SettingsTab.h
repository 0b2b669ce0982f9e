#pragma once

#include "common/RawValues.h"

#include <QString>

// The settings window's tabs, in their order. Never stored: the window always opens on General.
enum class SettingsTab { General, Excluded, Update, Donation };

template <>
struct EnumRawValues<SettingsTab> {
    static const QList<std::pair<SettingsTab, QString>>& cases();
};

// The tab's label ("General") and the name of its symbol ("gear").
QString settingsTabLabel(SettingsTab tab);
QString settingsTabSymbol(SettingsTab tab);
